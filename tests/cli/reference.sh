#!/usr/bin/env bash
# --reference: its files lead their groups in every output, --omit-first and
# the JSON leave them out or flag them, a group of them alone is not listed
# but counted, and naming the folder as a start folder as well changes nothing.
# Usage: reference.sh path/to/kestrine-cli
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"
command -v python3 >/dev/null || { echo "python3 is missing (scripts/deps.sh installs it)"; exit 77; }

# groups FORMAT FILE ROOT: one line per group, its paths below ROOT in the
# output's order, a reference file (JSON) marked with "*"; lines sorted, since
# only the order inside a group is under test here.
groups() {
    python3 - "$1" "$2" "$3" <<'PY'
import json, sys
form, name, root = sys.argv[1], sys.argv[2], sys.argv[3] + "/"
data = open(name, "rb").read()
if form == "json":
    obj = json.loads(data.decode("utf-8"))
    groups = [[("*" if f.get("reference") is True else "") + f["path"] for f in g["files"]] for g in obj["groups"]]
    for g in obj["groups"]:
        for f in g["files"]:
            assert f.get("reference", True) is True, f  # true or absent, nothing else
elif form == "plain":
    assert data == b"" or data.endswith(b"\n\n"), "listing does not end with a blank line"
    groups = [g.decode().split("\n") for g in data[:-2].split(b"\n\n")] if data else []
else:
    assert data == b"" or data.endswith(b"\0\0"), "-0 listing does not end with two NULs"
    groups = [g.decode().split("\0") for g in data[:-2].split(b"\0\0")] if data else []
lines = sorted(" | ".join(p.replace(root, "") for p in g) for g in groups)
print("\n".join(lines))
PY
}

# check NAME EXPECTED FORMAT ARGS...: runs the program and compares its groups.
check() {
    local name=$1 expected=$2 form=$3
    shift 3
    "$CLI" "$@" >"$WORK/out" 2>"$WORK/err" || fail "$name: exit status $? ($(cat "$WORK/err"))"
    local got
    got=$(groups "$form" "$WORK/out" "$T") || { fail "$name: unreadable output"; return; }
    [ "$got" = "$expected" ] || fail "$name:
expected:
$expected
got:
$got"
}

# A library and a scattered backup: two groups that have a library copy, one
# of backup copies only, and one of library files only.
T="$WORK/tree"
mkdir -p "$T/lib" "$T/backup/b" "$T/backup/.cache"
printf 'photo' >"$T/lib/photo.jpg"
printf 'photo' >"$T/backup/photo (copy).jpg"
printf 'photo' >"$T/backup/b/photo.jpg"
printf 'song!!' >"$T/lib/song.mp3"
printf 'song!!' >"$T/backup/.cache/song.mp3"
printf 'x' >"$T/backup/x1"
printf 'x' >"$T/backup/x2"
printf 'twice in the library' >"$T/lib/dup1"
printf 'twice in the library' >"$T/lib/dup2"

ALL="backup/x1 | backup/x2
lib/photo.jpg | backup/photo (copy).jpg | backup/b/photo.jpg
lib/song.mp3 | backup/.cache/song.mp3"
OMITTED="backup/.cache/song.mp3
backup/photo (copy).jpg | backup/b/photo.jpg
backup/x2"
FLAGGED="*lib/photo.jpg | backup/photo (copy).jpg | backup/b/photo.jpg
*lib/song.mp3 | backup/.cache/song.mp3
backup/x1 | backup/x2"

check "plain" "$ALL" plain --reference "$T/lib" "$T/backup"
check "plain, the reference folder also a start folder" "$ALL" plain "$T/lib" --reference "$T/lib" "$T/backup"
check "plain, reference given first" "$ALL" plain --reference "$T/lib/" "$T/backup"
check "--omit-first" "$OMITTED" plain --omit-first --reference "$T/lib" "$T/backup"
check "-0 --omit-first" "$OMITTED" null -0 --omit-first --reference "$T/lib" "$T/backup"
check "--json" "$FLAGGED" json --json --reference "$T/lib" "$T/backup"
check "--json --omit-first" "$OMITTED" json --json --omit-first --reference "$T/lib" "$T/backup"
# Without --reference nothing is flagged, and the library's own pair is a group.
check "no reference" "backup/.cache/song.mp3 | lib/song.mp3
backup/photo (copy).jpg | backup/b/photo.jpg | lib/photo.jpg
backup/x1 | backup/x2
lib/dup1 | lib/dup2" json --json "$T"

"$CLI" --json --reference "$T/lib" "$T/backup" >"$WORK/json" || fail "--json failed"
python3 - "$WORK/json" <<'PY' || fail "--json totals"
import json, sys
obj = json.load(open(sys.argv[1], encoding="utf-8"))
# What can be acted on: two photo copies, one song copy, one of the x pair.
assert obj["duplicates"] == 4 and obj["duplicate_bytes"] == 2 * 5 + 6 + 1, obj
assert obj["reference_only_groups"] == 1, obj
PY

summary=$("$CLI" --summary --reference "$T/lib" "$T/backup")
[ "$summary" = "Found 4 duplicate files in 3 groups, 17 bytes, 1 group only in reference folders" ] ||
    fail "--summary with a reference folder: $summary"
summary=$("$CLI" --summary --reference "$T" "$T/backup")
[ "$summary" = "Found 0 duplicate files in 0 groups, 0 bytes, 4 groups only in reference folders" ] ||
    fail "--summary with everything a reference: $summary"
listing=$("$CLI" --reference "$T" "$T/backup")
[ -z "$listing" ] || fail "everything a reference still lists groups: $listing"

# A Keep folder inside the start folder stays kept when the mask's folder
# rules, which are relative to each start folder, let only the outer walk
# find its files.
mkdir -p "$WORK/top/docs" "$WORK/top/aaa"
printf 'keep me' >"$WORK/top/docs/only.txt"
printf 'keep me' >"$WORK/top/aaa/copy.txt"
ln -s top/docs "$WORK/docs-link"
for keep in "$WORK/top/docs" "$WORK/docs-link"; do
    listing=$("$CLI" --reference "$keep" -m '\docs\*.*;\aaa\*.*' "$WORK/top" --omit-first)
    [ "$listing" = "$WORK/top/aaa/copy.txt" ] || fail "--omit-first with folder rules, Keep folder $keep, offers: $listing"
done

# The CSV keeps its columns: a reference row looks like any other.
"$CLI" --csv - --reference "$T/lib" "$T/backup" | iconv -f UTF-16 -t UTF-8 >"$WORK/csv" || fail "--csv failed"
grep -q "^\"$T/lib/photo.jpg\",\"[^\"]*\",\"5\"," "$WORK/csv" || fail "--csv row of a reference file: $(cat "$WORK/csv")"

finish
