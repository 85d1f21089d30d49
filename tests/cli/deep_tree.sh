#!/usr/bin/env bash
# A tree 20,000 folders deep: kestrine-cli walks it to the bottom without
# running out of stack or descriptors, finds the file there with its copy at
# the top, and names the deepest folder's path whole.
# Usage: deep_tree.sh path/to/kestrine-cli
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"
command -v python3 >/dev/null || { echo "python3 is missing (scripts/deps.sh installs it)"; exit 77; }

LEVELS=20000
T="$WORK/deep"
mkdir "$T"
printf 'at the bottom\n' >"$T/top.txt"
# Made relative to each folder in turn: the whole path is far longer than
# the system takes in one call.
python3 - "$T" "$LEVELS" <<'PY' || { fail "could not build the deep tree"; finish; }
import os, sys
fd = os.open(sys.argv[1], os.O_RDONLY)
for _ in range(int(sys.argv[2])):
    os.mkdir("d", dir_fd=fd)
    nxt = os.open("d", os.O_RDONLY, dir_fd=fd)
    os.close(fd)
    fd = nxt
with open(os.open("bottom.txt", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd), "w") as f:
    f.write("at the bottom\n")
PY
deep=$T$(printf '/d%.0s' $(seq $LEVELS))
"$CLI" "$T" >"$WORK/out" 2>"$WORK/err"
status=$?
[ "$status" = 0 ] || fail "exit status $status: $(head -c 500 "$WORK/err")"
expected=$(printf '%s\n' "$T/top.txt" "$deep/bottom.txt")
[ "$(cat "$WORK/out")" = "$expected" ] || fail "the file ${LEVELS} folders down was not listed with its copy: $(head -c 300 "$WORK/out")"
finish
