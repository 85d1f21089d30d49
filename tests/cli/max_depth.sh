#!/usr/bin/env bash
# --max-depth N searches N folder levels below each start folder: the copies
# deeper down are not listed (nor counted), each start folder counts its own
# levels, and the default searches every level.
# Usage: max_depth.sh path/to/kestrine-cli
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"

# One content at every depth from 0 to 3, twice at the top so that depth 0
# has a group of its own.
T="$WORK/tree"
mkdir -p "$T/d1/d2/d3"
for f in x0a x0b d1/x1 d1/d2/x2 d1/d2/d3/x3; do
    printf 'same at every depth' >"$T/$f"
done

# check EXPECTED-FILES ARGS...: the files listed, as paths below $T, sorted
# (the order within the group is not under test here).
check() {
    local expected=$1 got
    shift
    got=$("$CLI" "$@" 2>"$WORK/err" | sed -e "s|^$T/||" -e '/^$/d' | LC_ALL=C sort | tr '\n' ' ')
    [ "$got" = "$expected" ] || fail "kestrine-cli $*: listed '$got', expected '$expected' ($(cat "$WORK/err"))"
}
check "x0a x0b " --max-depth 0 "$T"
check "d1/x1 x0a x0b " --max-depth 1 "$T"
check "d1/d2/x2 d1/x1 x0a x0b " --max-depth 2 "$T"
check "d1/d2/d3/x3 d1/d2/x2 d1/x1 x0a x0b " --max-depth 3 "$T"
check "d1/d2/d3/x3 d1/d2/x2 d1/x1 x0a x0b " --max-depth=4 "$T"
check "d1/d2/d3/x3 d1/d2/x2 d1/x1 x0a x0b " "$T"
# Each start folder counts from itself: d1/d2 at depth 0 brings x2 along.
check "d1/d2/x2 x0a x0b " --max-depth 0 "$T" "$T/d1/d2"
# The summary counts only what the limit lets in.
got=$("$CLI" --summary --max-depth 1 "$T")
[ "$got" = "Found 2 duplicate files in 1 group, 38 bytes" ] || fail "--summary --max-depth 1: $got"
# Folders below the limit are not even looked at: a Trash folder at depth 3,
# which --verbose names as passed over once its parent is searched, goes
# unmentioned at --max-depth 2.
mkdir "$T/d1/d2/.Trash"
"$CLI" --verbose --max-depth 3 "$T" 2>&1 >/dev/null | grep -q "passed over $T/d1/d2/.Trash: Trash folder" ||
    fail "--verbose --max-depth 3 does not name the Trash folder at depth 3"
"$CLI" --verbose --max-depth 2 "$T" 2>"$WORK/err" >/dev/null || fail "--verbose --max-depth 2 failed"
! grep -q "Trash" "$WORK/err" || fail "a folder below the limit was looked at: $(cat "$WORK/err")"

finish
