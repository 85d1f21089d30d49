#!/usr/bin/env bash
# kestrine-cli passes over Trash folders (the user's, with XDG_DATA_HOME
# pointing into the tree, any volume's .Trash-* and .Trash, another home's
# .local/share/Trash) but
# searches a start path inside one, and finds a file below a path longer than
# PATH_MAX together with its copy.
# Usage: trash_and_depth.sh path/to/kestrine-cli
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"

uid=$(id -u)

T=$WORK/tree
other=$((uid + 1))
mkdir -p "$T/.local/share/Trash/files" "$T/.Trash-$uid/files" "$T/vol/.Trash/$uid" "$T/vol/.Trash/files" \
    "$T/.Trash-$other/files" "$T/backup/home/ann/.local/share/Trash/files" "$T/data"
for f in "$T/data/keep.txt" "$T/data/copy.txt" "$T/.local/share/Trash/files/keep.txt" \
    "$T/.Trash-$uid/files/keep.txt" "$T/vol/.Trash/$uid/keep.txt" "$T/vol/.Trash/files/keep.txt" \
    "$T/.Trash-$other/files/keep.txt" "$T/backup/home/ann/.local/share/Trash/files/keep.txt"; do
    printf 'same content\n' >"$f"
done
expected=$(printf '%s\n' "$T/data/copy.txt" "$T/data/keep.txt")
got=$(XDG_DATA_HOME=$T/.local/share "$CLI" "$T")
[ "$got" = "$expected" ] || fail "Trash folders searched: $got"
got=$(XDG_DATA_HOME=$T/.local/share "$CLI" "$T/.local/share/Trash" "$T/.Trash-$other/files" "$T/data" |
    grep -c Trash)
[ "$got" = 2 ] || fail "a start path inside a Trash was not searched ($got Trash lines)"

# A chain of folders longer than PATH_MAX, made step by step with cd.
D=$WORK/deep
mkdir -p "$D"
printf 'at the bottom\n' >"$D/top.txt"
name=$(printf 'n%.0s' $(seq 200))
deep=$D
(
    cd "$D" || exit 1
    for i in $(seq 25); do mkdir "$name$i" && cd "$name$i" || exit 1; done
    printf 'at the bottom\n' >bottom.txt
) || fail "could not build the deep tree"
for i in $(seq 25); do deep=$deep/$name$i; done
out=$("$CLI" "$D")
expected=$(printf '%s\n' "$D/top.txt" "$deep/bottom.txt")
[ "$out" = "$expected" ] || fail "the file below a path of ${#deep} bytes was not found with its copy"

finish
