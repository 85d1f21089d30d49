#!/usr/bin/env bash
# --link=reflink on an XFS image made here and loop-mounted: every path keeps
# its bytes, inode and times, the copies share the kept file's extents, df
# shows the space back, a second run frees nothing twice, and --dry-run
# changes nothing. The kernel's refusal of files whose bytes differ (a file
# changed after the search) is checked by kestrine_cli_tests' ReflinkMount
# tests, run on the same mount. Mounting needs root (CI runs as root);
# without it the test is skipped.
# Usage: links_reflink.sh path/to/kestrine-cli path/to/kestrine_cli_tests
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"
TESTS=${2:?usage: $0 path/to/kestrine-cli path/to/kestrine_cli_tests}

for tool in mkfs.xfs xfs_io; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is missing (scripts/deps.sh installs xfsprogs)"; exit 77; }
done
truncate -s 400M "$WORK/img"
mkfs.xfs -q -m reflink=1 "$WORK/img" 2>"$WORK/mkfs-err" || {
    echo "SKIP: mkfs.xfs could not make a reflink file system: $(cat "$WORK/mkfs-err")"
    exit 77
}
M=$WORK/mnt
mkdir "$M"
if ! mount -o loop "$WORK/img" "$M" 2>"$WORK/mount-err"; then
    echo "SKIP: loop-mounting an XFS image was refused ($(cat "$WORK/mount-err")); --link=reflink needs root to test"
    exit 77
fi
# The mount goes before the scratch folder; the trap of testlib.sh removes it.
trap 'read -r self _ </proc/self/stat; [ "$self" != "$owner" ] || { umount -l "$M"; rm -rf "$WORK"; }' EXIT

T=$M/tree
mkdir -p "$T/sub"
# Longer than one step of the kernel's comparison (16 MiB), and copied by dd:
# cp and cat would share the extents themselves.
head -c $((24 * 1024 * 1024 + 1000)) /dev/urandom >"$T/a"
dd if="$T/a" of="$T/b" bs=1M status=none
dd if="$T/a" of="$T/sub/c" bs=1M status=none
head -c 5000 /dev/urandom >"$T/small1"
dd if="$T/small1" of="$T/small2" status=none
chmod 600 "$T/b"
touch -d '2001-02-03 04:05:06.789' "$T/sub/c"
sync

# state: every file's bytes, inode, permissions and times, one line each.
state() {
    (cd "$T" && find . -type f | LC_ALL=C sort | while IFS= read -r f; do
        printf '%s %s %s\n' "$f" "$(sha256sum <"$f" | cut -c1-64)" "$(stat -c '%i %a %u %g %y' "$f")"
    done)
}
# shared FILE: whether some extent of FILE is shared (the FIEMAP flag 0x2000).
shared() {
    local flags
    while read -r _ _ _ _ flags; do
        [[ $flags == 0x* ]] && (((16#${flags#0x} & 0x2000) != 0)) && return 0
    done < <(xfs_io -r -c "fiemap -v" "$1" | tail -n +3)
    return 1
}
used() { sync; df --output=used -B1 "$M" | tail -1; }

before=$(state)
used_before=$(used)

out=$("$CLI" --link=reflink --dry-run "$T") || fail "--dry-run exited $?"
grep -qxF "would reflink: $T/b -> $T/a" <<<"$out" || fail "--dry-run does not plan b: $out"
grep -q "; nothing was changed$" <<<"$out" || fail "--dry-run summary: $out"
[ "$(state)" = "$before" ] || fail "--dry-run changed files"
shared "$T/b" && fail "--dry-run shared b's extents"

out=$("$CLI" --link=reflink "$T")
status=$?
[ $status = 0 ] || fail "--link=reflink exited $status: $out"
expected="kept: $T/a (first listed)
reflinked: $T/b -> $T/a (24.00 MB freed)
reflinked: $T/sub/c -> $T/a (24.00 MB freed)
kept: $T/small1 (first listed)
reflinked: $T/small2 -> $T/small1 (4.88 KB freed)
Linked 3 files, left 0 alone; $((2 * (24 * 1024 * 1024 + 1000) + 5000)) bytes (48.01 MB) freed"
[ "$out" = "$expected" ] || fail "--link=reflink reported:
$out
expected:
$expected"
[ "$(state)" = "$before" ] || fail "a file's bytes, inode, permissions or times changed:
$(diff <(echo "$before") <(state))"
for f in a b sub/c small1 small2; do
    shared "$T/$f" || fail "$f shares no extent: $(xfs_io -r -c 'fiemap -v' "$T/$f")"
done
freed=$((used_before - $(used)))
[ $freed -ge $((2 * 24 * 1024 * 1024)) ] || fail "df shows $freed bytes back, not the two copies' 48 MiB"

# Shared already: nothing to free a second time.
out=$("$CLI" --link=reflink "$T") || fail "the second run exited $?"
grep -qxF "left alone: $T/b: it shares every extent with $T/a already" <<<"$out" || fail "second run: $out"
grep -qx "Linked 0 files, left 3 alone; 0 bytes freed" <<<"$out" || fail "second run's summary: $out"
[ "$(state)" = "$before" ] || fail "the second run changed files"

KESTRINE_REFLINK_DIR=$M "$TESTS" --gtest_filter='ReflinkMount.*' --gtest_brief=1 >"$WORK/gtest" 2>&1 ||
    fail "ReflinkMount tests on the mount: $(cat "$WORK/gtest")"
grep -qF "[  PASSED  ] 2 tests." "$WORK/gtest" || fail "ReflinkMount tests did not all run on the mount: $(cat "$WORK/gtest")"

finish
