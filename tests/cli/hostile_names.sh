#!/usr/bin/env bash
# kestrine-cli on names a hostile tree may hold: a folder whose name ends in a
# line break must not make the plain listing print a path outside the tree,
# and standard error says once that paths were escaped.
# Usage: hostile_names.sh path/to/kestrine-cli
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"

T="$WORK/tree"
mkdir -p "$T/evil"$'\n'"/etc/important" "$T/tab"$'\t'"dir"
printf 'secret' >"$T/evil"$'\n'"/etc/important/passwd"
printf 'secret' >"$T/keep"
printf 'secret' >"$T/tab"$'\t'"dir/back\\slash"

"$CLI" "$T" >"$WORK/out" 2>"$WORK/err" || fail "exit status $?"
expected="$T/keep
$T/evil\\n/etc/important/passwd
$T/tab\\tdir/back\\\\slash"
[ "$(cat "$WORK/out")" = "$expected" ] || fail "listing: $(od -c "$WORK/out" | head)"
while IFS= read -r line; do
    case "$line" in "" | "$T/"*) ;; *) fail "a line outside the tree: '$line'" ;; esac
done <"$WORK/out"
[ "$(grep -c 'escapes' "$WORK/err")" = 1 ] || fail "standard error does not say once that paths are escaped: $(cat "$WORK/err")"
grep -q -- '-0 or --json' "$WORK/err" || fail "standard error does not point to -0 or --json: $(cat "$WORK/err")"

# A backslash alone is escaped as well, so that no other name prints the
# same line; without control characters or backslashes nothing changes and
# nothing is said.
rm -rf "$T/evil"$'\n' "$T/tab"$'\t'"dir"
printf 'secret' >"$T/back\\slash"
"$CLI" "$T" >"$WORK/out" 2>"$WORK/err" || fail "exit status $?"
[ "$(cat "$WORK/out")" = "$T/back\\\\slash
$T/keep" ] || fail "plain listing: $(cat "$WORK/out")"
[ "$(grep -c 'escapes' "$WORK/err")" = 1 ] || fail "standard error for a backslash: $(cat "$WORK/err")"
rm "$T/back\\slash"
printf 'secret' >"$T/plain"
"$CLI" "$T" >"$WORK/out" 2>"$WORK/err" || fail "exit status $?"
[ "$(cat "$WORK/out")" = "$T/keep
$T/plain" ] || fail "plain listing: $(cat "$WORK/out")"
[ ! -s "$WORK/err" ] || fail "standard error for a plain tree: $(cat "$WORK/err")"

# A start folder whose name ends in a backslash is that folder, not the one
# without it beside it: only "/" separates folders.
B="$WORK/ends"
mkdir -p "$B/x\\" "$B/x"
printf 'in the backslash folder' >"$B/x\\/a"
printf 'in the backslash folder' >"$B/x\\/b"
printf 'in the plain folder' >"$B/x/c"
printf 'in the plain folder' >"$B/x/d"
for start in "$B/x\\" "$B/x\\/" "$B//x\\//"; do
    "$CLI" -0 "$start" >"$WORK/out" 2>"$WORK/err" || fail "exit status $? for '$start': $(cat "$WORK/err")"
    [ "$(tr '\0' '\n' <"$WORK/out")" = "$B/x\\/a
$B/x\\/b" ] || fail "start folder '$start' listed: $(tr '\0' '|' <"$WORK/out")"
done

finish
