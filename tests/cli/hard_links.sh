#!/usr/bin/env bash
# --hard-links: a file with several names (hard links) is one entry by default,
# under the name met first; with -H every name is listed in the file's group,
# in every output, each name once however the start folders overlap. Names
# alone make no group, the totals stay those of files, and a file is a
# reference file by any of its names.
# Usage: hard_links.sh path/to/kestrine-cli
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"
command -v python3 >/dev/null || { echo "python3 is missing (scripts/deps.sh installs it)"; exit 77; }

T="$WORK/tree"
mkdir -p "$T/sub"
printf 'same' >"$T/a"
printf 'same' >"$T/b"
ln "$T/a" "$T/sub/a-link"
printf 'alone' >"$T/alone"
ln "$T/alone" "$T/sub/alone-link"

# listed ARGS...: the paths of the plain listing below $T, sorted, on one line.
listed() {
    "$CLI" "$@" | sed -e "s|^$T/||" -e '/^$/d' | LC_ALL=C sort | tr '\n' ' '
}
check() { # NAME EXPECTED ARGS...
    local name=$1 expected=$2 got
    shift 2
    got=$(listed "$@")
    [ "$got" = "$expected" ] || fail "$name: listed '$got', expected '$expected'"
}
# By default one name of "a", whichever the walk met first (folders are read
# in the file system's order).
got=$(listed "$T")
[ "$got" = "a b " ] || [ "$got" = "b sub/a-link " ] || fail "default: listed '$got'"
check "-H" "a b sub/a-link " -H "$T"
check "--hard-links, overlapping start folders" "a b sub/a-link " --hard-links "$T" "$T/sub" "$T"
check "-H, the inner start folder first" "a b sub/a-link " -H "$T/sub" "$T"
check "-H --omit-first" "b sub/a-link " -H --omit-first "$T"
# The file of the reference folder, by both its names, is kept.
check "-H --reference" "a b sub/a-link " -H --reference "$T/sub" "$T"
check "-H --omit-first --reference" "b " -H --omit-first --reference "$T/sub" "$T"

got=$("$CLI" -H -0 "$T" | tr '\0' '\n' | sed -e "s|^$T/||" -e '/^$/d' | LC_ALL=C sort | tr '\n' ' ')
[ "$got" = "a b sub/a-link " ] || fail "-H -0 listed '$got'"
[ "$("$CLI" -H --summary "$T")" = "$("$CLI" --summary "$T")" ] ||
    fail "-H changed the summary: $("$CLI" -H --summary "$T")"

"$CLI" -H --json --reference "$T/sub" "$T" >"$WORK/json" || fail "-H --json failed"
python3 - "$WORK/json" "$T" <<'PY' || fail "-H --json: $(cat "$WORK/json")"
import hashlib, json, sys
obj, root = json.load(open(sys.argv[1], encoding="utf-8")), sys.argv[2]
assert obj["duplicates"] == 1 and obj["duplicate_bytes"] == 4, obj
(group,) = obj["groups"]
assert group["md5"] == hashlib.md5(b"same").hexdigest(), group
files = {f["path"][len(root) + 1:]: f.get("reference", False) for f in group["files"]}
assert files == {"a": True, "sub/a-link": True, "b": False}, files
PY

"$CLI" -H --csv - "$T" | iconv -f UTF-16 -t UTF-8 >"$WORK/csv" || fail "-H --csv failed"
[ "$(grep -c . "$WORK/csv")" = 3 ] || fail "-H --csv has not three rows: $(cat "$WORK/csv")"

finish
