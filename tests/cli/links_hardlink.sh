#!/usr/bin/env bash
# --link=hardlink: every copy becomes a name of the kept file (the one --keep
# chooses, a --reference file when there is one) and keeps its bytes; a file
# is never replaced by a link to a file on another file system (a tmpfs
# mounted in the tree), nor is a reference file replaced; --dry-run and a
# search without --link change nothing. On the tmpfs, --link=reflink is
# refused file by file. Mounting needs root (CI runs as root); without it
# that part is skipped.
# Usage: links_hardlink.sh path/to/kestrine-cli
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"

T=$WORK/tree
mkdir -p "$T/sub" "$T/ref" "$T/mnt"
mounted=1
if ! mount -t tmpfs -o size=4m kestrine-test "$T/mnt" 2>"$WORK/mount-err"; then
    echo "SKIP (part): mounting a tmpfs was refused ($(cat "$WORK/mount-err")); the file system checks are not run"
    mounted=0
else
    trap 'read -r self _ </proc/self/stat; [ "$self" != "$owner" ] || { umount -l "$T/mnt"; rm -rf "$WORK"; }' EXIT
fi
head -c 70000 /dev/urandom >"$T/x"
for f in a b sub/c; do cp "$T/x" "$T/$f"; done
rm "$T/x"
printf 'reference copy\n' >"$T/ref/r"
printf 'reference copy\n' >"$T/d"
touch -d '2020-01-01' "$T/a" "$T/sub/c"
touch -d '2021-01-01' "$T/b"
if [ $mounted = 1 ]; then
    printf 'across mounts\n' >"$T/e"
    printf 'across mounts\n' >"$T/mnt/f"
fi

# state: every file's bytes and inode, one line each.
state() {
    (cd "$T" && find . -type f | LC_ALL=C sort | while IFS= read -r f; do
        printf '%s %s %s\n' "$f" "$(sha256sum <"$f" | cut -c1-64)" "$(stat -c %i "$f")"
    done)
}
inode() { stat -c %i "$1"; }
bytes() { cut -d' ' -f1,2 <<<"$1"; } # the state without inodes

before=$(state)
"$CLI" "$T" >/dev/null || fail "the plain search exited $?"
"$CLI" --omit-first --keep=newest "$T" >/dev/null || fail "--omit-first --keep exited $?"
[ "$(state)" = "$before" ] || fail "a search without --link changed files"

out=$("$CLI" --link=hardlink --dry-run --keep=newest --reference "$T/ref" "$T")
status=$?
[ "$(state)" = "$before" ] || fail "--dry-run changed files"
grep -qxF "would hard-link: $T/a -> $T/b" <<<"$out" || fail "--dry-run does not plan a: $out"

out=$("$CLI" --link=hardlink --keep=newest --reference "$T/ref" "$T")
status=$?
[ "$(bytes "$(state)")" = "$(bytes "$before")" ] || fail "a path lost its bytes:
$(diff <(bytes "$before") <(bytes "$(state)"))"
grep -qxF "kept: $T/b (newest)" <<<"$out" || fail "the newest file was not kept: $out"
grep -qxF "kept: $T/ref/r (reference folder)" <<<"$out" || fail "the reference file was not kept: $out"
for f in a sub/c; do
    [ "$(inode "$T/$f")" = "$(inode "$T/b")" ] || fail "$f is not a name of the kept b"
done
[ "$(inode "$T/d")" = "$(inode "$T/ref/r")" ] || fail "d is not a name of the reference file"
grep "^\./ref/r " <<<"$before" | grep -q " $(inode "$T/ref/r")\$" || fail "the reference file was replaced"
if [ $mounted = 1 ]; then
    [ $status = 1 ] || fail "a file left alone for its file system gave exit status $status, not 1: $out"
    grep -qxF "left alone: $T/mnt/f: no kept copy lies on its file system" <<<"$out" ||
        fail "the copy on the tmpfs was not refused: $out"
    grep "^\./mnt/f " <<<"$before" | grep -q " $(inode "$T/mnt/f")\$" || fail "the copy on the tmpfs was replaced"
    grep -q "^Linked 3 files, left 1 alone; " <<<"$out" || fail "summary: $out"

    # The tmpfs shares no extents: each file is refused, and stays.
    printf 'on the tmpfs\n' >"$T/mnt/g"
    printf 'on the tmpfs\n' >"$T/mnt/h"
    tmpfs_before=$(stat -c '%n %i' "$T/mnt/g" "$T/mnt/h")
    out=$("$CLI" --link=reflink "$T/mnt")
    status=$?
    [ $status = 1 ] || fail "--link=reflink on a tmpfs exited $status: $out"
    grep -q "^left alone: $T/mnt/h: this file system cannot share its extents with $T/mnt/g: " <<<"$out" ||
        fail "--link=reflink on a tmpfs: $out"
    [ "$(stat -c '%n %i' "$T/mnt/g" "$T/mnt/h")" = "$tmpfs_before" ] || fail "--link=reflink changed the tmpfs"
else
    [ $status = 0 ] || fail "--link=hardlink exited $status: $out"
    grep -q "^Linked 3 files, left 0 alone; " <<<"$out" || fail "summary: $out"
fi

# Names of the kept file are nothing to do, and no failure; a new copy is
# linked beside them.
cp "$T/b" "$T/new"
out=$("$CLI" -H --one-file-system --link=hardlink "$T")
status=$?
[ $status = 0 ] || fail "-H --link=hardlink exited $status: $out"
grep -qxF "left alone: $T/sub/c: it is another name of the kept file already" <<<"$out" || fail "-H: $out"
grep -qF "hard-linked: $T/new -> $T/a (" <<<"$out" || fail "-H: the new copy: $out"
[ "$(inode "$T/new")" = "$(inode "$T/a")" ] || fail "-H: the new copy is not a name of a"

finish
