#!/usr/bin/env bash
# A folder reached twice is searched once: kestrine-cli D D, kestrine-cli D D/sub
# and kestrine-cli D// print every file once, in the same groups as
# jdupes -r -z -q D.
# Usage: one_row_per_file.sh path/to/kestrine-cli
set -euo pipefail
CLI=${1:?usage: $0 path/to/kestrine-cli}
if ! command -v jdupes >/dev/null 2>&1; then
    echo "jdupes is not installed: skipped"
    exit 77
fi

WORK=$(mktemp -d /tmp/kestrine-onerow-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
D=D
mkdir -p "$D/sub/deeper" "$D/other"
printf 'first content' >"$D/a"
cp "$D/a" "$D/sub/a2"
cp "$D/a" "$D/sub/deeper/a3"
printf 'second content' >"$D/sub/b"
cp "$D/sub/b" "$D/sub/deeper/b2"
printf 'third' >"$D/other/c"
cp "$D/other/c" "$D/sub/c2"
: >"$D/empty1"
: >"$D/sub/empty2"
printf 'only one' >"$D/sub/unique"

# One line per group, its paths sorted and joined by "|"; the groups sorted.
normalise() {
    perl -00 -ne 'my @p = sort grep { length } split /\n/; print join("|", @p), "\n" if @p' | LC_ALL=C sort
}

jdupes -r -z -q "$D" | normalise >jdupes.txt
if [ "$(wc -l <jdupes.txt)" -ne 4 ]; then
    echo "FAIL: expected jdupes to find 4 groups:"
    cat jdupes.txt
    exit 1
fi

status=0
for args in "D D" "D D/sub" "D//"; do
    # shellcheck disable=SC2086
    "$CLI" $args | normalise >kestrine.txt
    if ! diff -u jdupes.txt kestrine.txt; then
        echo "FAIL: kestrine-cli $args and jdupes -r -z -q D disagree (above: - jdupes, + kestrine)"
        status=1
    else
        echo "ok: kestrine-cli $args prints jdupes's groups, each file once"
    fi
done
exit $status
