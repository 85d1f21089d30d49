#!/usr/bin/env bash
# One file reached through two mounts (a FUSE bind of a folder of the tree,
# inside the tree) shows two device numbers but is one file: it is listed
# once, never as its own duplicate, and a file without a copy is not listed.
# Needs bindfs and FUSE (root on the test machines); exit 77 where refused.
# Usage: two_mounts.sh path/to/kestrine-cli
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"

command -v bindfs >/dev/null || {
    echo "SKIPPED: bindfs is not installed (scripts/deps.sh installs it)"
    exit 77
}

T=$WORK/tree
mkdir -p "$T/data" "$T/view"
printf 'same content\n' >"$T/data/a"
printf 'same content\n' >"$T/data/b"
printf 'only one of these\n' >"$T/data/unique"
if ! bindfs --no-allow-other "$T/data" "$T/view" 2>"$WORK/bindfs.err"; then
    echo "SKIPPED: FUSE mounts are refused here: $(cat "$WORK/bindfs.err")"
    exit 77
fi
# The mount goes before the scratch folder does, whatever ends the script.
trap 'fusermount -u "$T/view" 2>/dev/null || umount "$T/view" 2>/dev/null; rm -rf "$WORK"' EXIT

[ "$(stat -c %d "$T/data/a")" != "$(stat -c %d "$T/view/a")" ] ||
    fail "the bind mount gives the same device number; this test proves nothing here"

# Each file once, under whichever of its two paths the walk met first.
names() { sed 's|.*/||' | sort | tr '\n' ' '; }
out=$("$CLI" "$T")
[ "$(printf '%s\n' "$out" | names)" = "a b " ] || fail "one file through two mounts listed as two: $out"
case $out in *unique*) fail "a file without a copy is listed as its own duplicate: $out" ;; esac

# The same with the mount and the folder given as start paths of their own.
out=$("$CLI" "$T/view" "$T/data")
[ "$(printf '%s\n' "$out" | names)" = "a b " ] || fail "start paths on two mounts: $out"

# What a script would delete leaves one copy: one path, of a or b.
out=$("$CLI" --omit-first "$T")
[ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "--omit-first offers more than the one real copy: $out"
case $out in */a | */b) ;; *) fail "--omit-first offers $out" ;; esac

finish
