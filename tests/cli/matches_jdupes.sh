#!/usr/bin/env bash
# kestrine-cli finds the same duplicate groups as jdupes -r -z -q on a generated
# tree: equal sizes with other contents, contents that differ only past the
# first blocks or in the last byte, empty files, hidden files and folders,
# names with spaces and quotes. No hard links (jdupes drops the second name of
# an inode) and no symbolic links.
# Usage: matches_jdupes.sh path/to/kestrine-cli
set -euo pipefail
CLI=${1:?usage: $0 path/to/kestrine-cli}
if ! command -v jdupes >/dev/null 2>&1; then
    echo "jdupes is not installed: skipped"
    exit 77
fi

WORK=$(mktemp -d /tmp/kestrine-jdupes-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
ROOT="$WORK/tree"
mkdir -p "$ROOT"

RANDOM=4711
dirs=("" "a" "a/b" "a/b/c" "d e" ".hidden" "x/.cache/y" "q\"uote" "deep/1/2/3/4/5/6")
for d in "${dirs[@]}"; do mkdir -p "$ROOT/$d"; done

n=0
place() { # place CONTENT-FILE COPIES
    local src=$1 copies=$2 i d
    for ((i = 0; i < copies; i++)); do
        d=${dirs[RANDOM % ${#dirs[@]}]}
        n=$((n + 1))
        cp "$src" "$ROOT/$d/f$n${3:-}"
    done
}

# Contents of many sizes, some equal in size but not in content.
sizes=(1 2 100 4095 4096 4097 8192 10000 10000 10000 64000 64001 70000 128000 200000)
k=0
for s in "${sizes[@]}"; do
    k=$((k + 1))
    yes "kind $k" | head -c "$s" >"$WORK/c$k" || true
    place "$WORK/c$k" $((RANDOM % 4 + 1))
done
# Contents that differ only in their last byte, and only after 64 KiB.
head -c 100000 /dev/zero | tr '\0' 'z' >"$WORK/near1"
{ head -c 99999 /dev/zero | tr '\0' 'z'; printf 'y'; } >"$WORK/near2"
{ head -c 70000 /dev/zero | tr '\0' 'z'; printf 'w'; head -c 29999 /dev/zero | tr '\0' 'z'; } >"$WORK/near3"
place "$WORK/near1" 2
place "$WORK/near2" 2
place "$WORK/near3" 1
# Empty files, one of them hidden.
: >"$WORK/empty"
place "$WORK/empty" 3
cp "$WORK/empty" "$ROOT/.hidden/.empty"
# Unique files and names with spaces.
for ((i = 0; i < 30; i++)); do
    yes "unique $i" | head -c $((RANDOM % 5000 + 1)) >"$WORK/u" || true
    place "$WORK/u" 1 " name $i.txt"
done
cp "$WORK/c3" "$ROOT/d e/copy of c3.txt"

# One line per group: its paths sorted and joined by a separator that no name
# here holds; the groups sorted.
normalise() {
    local line group=()
    while IFS= read -r line || [ -n "$line" ]; do
        if [ -z "$line" ]; then
            if [ ${#group[@]} -gt 0 ]; then printf '%s\n' "${group[@]}" | LC_ALL=C sort | paste -sd'|'; fi
            group=()
        else
            group+=("$line")
        fi
    done
    if [ ${#group[@]} -gt 0 ]; then printf '%s\n' "${group[@]}" | LC_ALL=C sort | paste -sd'|'; fi
}

jdupes -r -z -q "$ROOT" | normalise | LC_ALL=C sort >"$WORK/jdupes.txt"
groups=$(wc -l <"$WORK/jdupes.txt")
if [ "$groups" -lt 10 ]; then
    echo "FAIL: the generated tree has only $groups groups; the comparison would prove little"
    exit 1
fi

status=0
for alg in md5 crc; do
    "$CLI" --algorithm "$alg" "$ROOT" | normalise | LC_ALL=C sort >"$WORK/kestrine-$alg.txt"
    if ! diff -u "$WORK/jdupes.txt" "$WORK/kestrine-$alg.txt"; then
        echo "FAIL: kestrine-cli --algorithm $alg and jdupes -r -z -q disagree (above: - jdupes, + kestrine)"
        status=1
    else
        echo "ok: --algorithm $alg finds jdupes's $groups groups"
    fi
done
exit $status
