#!/usr/bin/env bash
# What kestrine-cli could not search is said on standard error, one line per
# item, also when that is no terminal, and the results of the rest still come,
# with exit status 1: unreadable folders and files (the program runs as nobody
# when the tests run as root, since root reads everything), start paths that
# are missing or no folder. A --csv file that cannot be created stops the run
# before any scanning. Items passed over on purpose (kernel file systems) are
# named only with --verbose and are no failure.
# Usage: skipped_items.sh path/to/kestrine-cli
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"

chmod 755 "$WORK"
trap 'chmod -R u+rwx "$WORK"; rm -rf "$WORK"' EXIT

# The user that runs the program: nobody, from a copy it can reach, when the
# tests run as root.
AS=()
if [ "$(id -u)" = 0 ]; then
    g=$(id -g nobody 2>/dev/null) || { echo "no user nobody to run as"; exit 77; }
    cp "$CLI" "$WORK/kestrine-cli" && chmod 755 "$WORK/kestrine-cli" || exit 1
    CLI=$WORK/kestrine-cli
    AS=(setpriv --reuid=nobody --regid="$g" --clear-groups env HOME=/tmp)
    "${AS[@]}" test -x "$CLI" || { echo "nobody cannot run $CLI"; exit 77; }
fi

# check STATUS EXPECTED-STDOUT EXPECTED-STDERR ARGS...: one case of the table.
check() {
    local status=$1 out=$2 err=$3
    shift 3
    "${AS[@]}" "$CLI" "$@" >"$WORK/out" 2>"$WORK/err"
    local got=$?
    [ "$got" = "$status" ] || fail "kestrine-cli $*: exit status $got, expected $status"
    [ "$(cat "$WORK/out")" = "$out" ] || fail "kestrine-cli $*: standard output
$(cat "$WORK/out")
expected
$out"
    [ "$(cat "$WORK/err")" = "$err" ] || fail "kestrine-cli $*: standard error
$(cat "$WORK/err")
expected
$err"
}

# Two trees whose files are copies of each other, so one group spans both.
A=$WORK/a
B=$WORK/b
mkdir -p "$A/locked" "$A/open" "$B"
printf 'same' >"$A/open/1"
printf 'same' >"$B/2"
printf 'same' >"$A/locked/3"
printf 'same' >"$A/secret"
printf 'also' >"$A/locked/4"
printf 'also' >"$B/5"
chmod 000 "$A/locked" "$A/secret"
: >"$WORK/plainfile"
# (Path order puts the files directly in a start folder first.)
group="$B/2
$A/open/1"

check 1 "$group" "kestrine-cli: cannot read $A/locked: Permission denied
kestrine-cli: cannot read $A/secret: Permission denied" "$A" "$B"
check 1 "$group" "kestrine-cli: cannot read $WORK/missing: No such file or directory
kestrine-cli: cannot read $A/locked: Permission denied
kestrine-cli: cannot read $A/secret: Permission denied" "$WORK/missing" "$A" "$B"
chmod 644 "$A/secret"
group="$A/secret
$B/2
$A/open/1"
check 1 "$group" "kestrine-cli: cannot read $A/locked: Permission denied
kestrine-cli: cannot read $WORK/plainfile: Not a directory" "$A" "$WORK/plainfile" "$B"
chmod 755 "$A/locked"
all="$A/secret
$B/2
$A/locked/3
$A/open/1

$B/5
$A/locked/4"
check 0 "$all" "" "$A" "$B"
check 1 "" "kestrine-cli: cannot read $WORK/missing: No such file or directory" "$WORK/missing"

# The CSV target first: no line about the start path, so no scan ran.
check 1 "" "kestrine-cli: cannot create '$WORK/no/dir/out.csv': No such file or directory" \
    --verbose --csv "$WORK/no/dir/out.csv" "$WORK/missing"
[ ! -e "$WORK/no" ] || fail "--csv into a missing folder made the folder"
# A bad start path still gives the list of what could be read.
mkdir -m 777 "$WORK/writable"
check 1 "" "kestrine-cli: cannot read $WORK/missing: No such file or directory" --csv "$WORK/writable/made.csv" "$WORK/missing"
cmp -s "$WORK/writable/made.csv" <(printf '\xff\xfe') || fail "--csv with a bad start path did not write the (empty) list"

# Kernel file systems are passed over on purpose: named only when asked.
if [ -d /proc/self ]; then
    check 0 "$all" "" /proc "$A" "$B"
    check 0 "$all" "kestrine-cli: mask rules: *.*
kestrine-cli: passed over /proc: kernel file system" --verbose /proc "$A" "$B"
fi

finish
