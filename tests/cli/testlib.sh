# The start and end every command-line test script shares; sourced, not run:
#   source "$(dirname "$0")/testlib.sh" "$@"
# gives CLI (the program under test, the script's first argument), WORK (a
# scratch folder removed on exit), fail MESSAGE (counts a failure) and finish
# (the verdict and the exit status).
CLI=${1:?usage: $0 path/to/kestrine-cli}
export LC_ALL=C.UTF-8 TZ=UTC

WORK=$(mktemp -d /tmp/kestrine-cli-XXXXXX)
# Only the script's own shell removes the folder. A subshell signalled in the
# instant after its fork (a watchdog ended early) still runs this trap, and
# there $BASHPID can still read as the parent's; /proc/self/stat cannot.
read -r owner _ </proc/self/stat
trap 'read -r self _ </proc/self/stat; [ "$self" != "$owner" ] || rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

finish() {
    if [ $failures -gt 0 ]; then
        echo "$failures failure(s)"
        exit 1
    fi
    echo "ok"
    exit 0
}
