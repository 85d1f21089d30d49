#!/usr/bin/env bash
# --one-file-system: a tmpfs mounted inside the tree holds a copy; without the
# option it is listed, with it the mount point is passed over (named with
# --verbose, no failure), and a start folder on the tmpfs itself is searched.
# Mounting needs root (CI runs as root); without it the test is skipped.
# Usage: one_file_system.sh path/to/kestrine-cli
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"

T="$WORK/tree"
mkdir -p "$T/sub/mnt"
if ! mount -t tmpfs -o size=1m kestrine-test "$T/sub/mnt" 2>"$WORK/mount-err"; then
    echo "SKIP: mounting a tmpfs was refused ($(cat "$WORK/mount-err")); --one-file-system needs root to test"
    exit 77
fi
# The mount goes before the scratch folder; the trap of testlib.sh removes it.
trap 'read -r self _ </proc/self/stat; [ "$self" != "$owner" ] || { umount -l "$T/sub/mnt"; rm -rf "$WORK"; }' EXIT
printf 'copy' >"$T/a"
printf 'copy' >"$T/sub/b"
printf 'copy' >"$T/sub/mnt/c"
mkdir "$T/sub/mnt/deeper"
printf 'copy' >"$T/sub/mnt/deeper/d"

# listed ARGS...: the files listed, below $T, sorted, on one line.
listed() {
    "$CLI" "$@" | sed -e "s|^$T/||" -e '/^$/d' | sort | tr '\n' ' '
}

got=$(listed "$T")
[ "$got" = "a sub/b sub/mnt/c sub/mnt/deeper/d " ] || fail "without --one-file-system: $got"
got=$(listed --one-file-system "$T" 2>"$WORK/err")
[ "$got" = "a sub/b " ] || fail "--one-file-system listed: $got"
[ ! -s "$WORK/err" ] || fail "--one-file-system said on standard error: $(cat "$WORK/err")"
"$CLI" --one-file-system "$T" >/dev/null 2>&1 || fail "--one-file-system exited $? (a mount point is no failure)"
"$CLI" --verbose --one-file-system "$T" 2>&1 >/dev/null | grep -qx "kestrine-cli: passed over $T/sub/mnt: another file system" ||
    fail "--verbose does not name the mount point passed over: $("$CLI" --verbose --one-file-system "$T" 2>&1 >/dev/null)"
# Each start folder keeps to its own file system: the tmpfs as a start folder
# is searched whole, and its files meet their copies found in the outer walk.
got=$(listed --one-file-system "$T" "$T/sub/mnt")
[ "$got" = "a sub/b sub/mnt/c sub/mnt/deeper/d " ] || fail "--one-file-system with the mount as a start folder: $got"
# The depth limit and the file system limit together.
got=$(listed --one-file-system --max-depth 1 "$T" "$T/sub/mnt")
[ "$got" = "a sub/b sub/mnt/c sub/mnt/deeper/d " ] || fail "--one-file-system --max-depth 1: $got"
got=$(listed --one-file-system --max-depth 0 "$T" "$T/sub/mnt")
[ "$got" = "a sub/mnt/c " ] || fail "--one-file-system --max-depth 0: $got"

finish
