#!/usr/bin/env bash
# Two files with equal CRC-32, equal byte sum and equal size but different
# bytes are no duplicates, in either mode and in every output; a true copy
# beside them still is. The pair is built here: CRC-32 is linear over GF(2),
# so flipping bit b in a zero byte and bit b in a 0xFF byte keeps the byte sum,
# and a set of such flip pairs whose CRC changes cancel is found by Gaussian
# elimination.
# Usage: crafted_collision.sh path/to/kestrine-cli
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"
command -v python3 >/dev/null || { echo "python3 is missing (scripts/deps.sh installs it)"; exit 77; }

# The CSV is UTF-16 with a byte order mark.
utf8() { python3 -c 'import sys; sys.stdout.write(sys.stdin.buffer.read().decode("utf-16"))'; }

mkdir -p "$WORK/tree"
python3 - "$WORK/tree" <<'PY' || { fail "cannot build the crafted pair"; finish; }
import sys, zlib
N = 40
base = bytearray(b"crafted:" + bytes(N) + b"\xff" * N + b" end\n")
L = len(base)
def change(i):
    m = bytearray(L)
    m[8 + i] ^= 1 << (i % 8)
    m[8 + N + i] ^= 1 << (i % 8)
    return m
def crc_delta(mask):  # equal lengths: crc(a) ^ crc(a ^ mask) depends on the mask only
    return zlib.crc32(bytes(mask)) ^ zlib.crc32(bytes(L))
basis, combo_found = {}, None
for i in range(N):
    v, combo = crc_delta(change(i)), 1 << i
    while v:
        p = v.bit_length() - 1
        if p not in basis:
            basis[p] = (v, combo)
            break
        v, combo = v ^ basis[p][0], combo ^ basis[p][1]
    if v == 0:
        combo_found = combo
        break
assert combo_found
other = bytearray(base)
for i in range(N):
    if combo_found >> i & 1:
        for k, b in enumerate(change(i)):
            other[k] ^= b
assert other != base and zlib.crc32(other) == zlib.crc32(base) and sum(other) == sum(base)
open(sys.argv[1] + "/a.bin", "wb").write(base)
open(sys.argv[1] + "/b.bin", "wb").write(other)
open(sys.argv[1] + "/c.bin", "wb").write(base)  # a true copy of a.bin
PY

for alg in crc md5; do
    out=$("$CLI" -a $alg "$WORK/tree") || fail "$alg: listing exited $?"
    expected=$(printf '%s\n%s' "$WORK/tree/a.bin" "$WORK/tree/c.bin")
    [ "$out" = "$expected" ] || fail "$alg listing groups the crafted pair: $out"
    "$CLI" -a $alg -0 "$WORK/tree" | tr '\0' '\n' | grep -q "b.bin" && fail "$alg -0 lists b.bin"
    "$CLI" -a $alg --csv - "$WORK/tree" | utf8 | grep -q "b.bin" && fail "$alg CSV lists b.bin"
    "$CLI" -a $alg --json "$WORK/tree" | grep -q "b.bin" && fail "$alg JSON lists b.bin"
    summary=$("$CLI" -a $alg --summary "$WORK/tree")
    case "$summary" in
    "Found 1 duplicate file in 1 group,"*) ;;
    *) fail "$alg summary: $summary" ;;
    esac
done
# The CSV still shows the digests of the whole content of the true copies.
csv=$("$CLI" -a crc --csv - "$WORK/tree" | utf8)
crc=$(python3 -c 'import sys, zlib; print("%08x" % zlib.crc32(open(sys.argv[1], "rb").read()))' "$WORK/tree/a.bin")
case "$csv" in
*"$crc"*) ;;
*) fail "CSV lacks the CRC-32 $crc of the group: $csv" ;;
esac
finish
