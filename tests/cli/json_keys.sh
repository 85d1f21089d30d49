#!/usr/bin/env bash
# --json as a script reads it: the output is valid JSON (python3 -m json.tool),
# every top-level key the manual page lists is there in every case (no groups,
# reference-only groups, either algorithm), each key with the type and the
# value the manual gives it, and no key is written that the manual does not
# name.
# Usage: json_keys.sh path/to/kestrine-cli
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"
command -v python3 >/dev/null || { echo "python3 is missing (scripts/deps.sh installs it)"; exit 77; }
MANUAL="$(dirname "$0")/../../man/kestrine-cli.1.in"

# A library kept with --reference, a backup with copies of it and a pair of its
# own, a name that is not UTF-8, and a pair inside the library alone.
T="$WORK/tree"
mkdir -p "$T/lib" "$T/backup/b"
printf 'photo' >"$T/lib/photo.jpg"
printf 'photo' >"$T/backup/photo.jpg"
printf 'photo' >"$T/backup/b/$(printf 'ph\xf6to.jpg')"
printf 'x' >"$T/backup/x1"
printf 'x' >"$T/backup/x2"
printf 'twice' >"$T/lib/dup1"
printf 'twice' >"$T/lib/dup2"
touch -d '2024-01-02 03:04:05' "$T/backup/x1"
mkdir "$WORK/lonely"
printf 'alone' >"$WORK/lonely/one"

# check NAME EXPECTATIONS ARGS...: the JSON of the run must pass json.tool and
# then the Python checks in EXPECTATIONS (a dict literal of expected top-level
# values; the structure checks are the same for every run).
check() {
    local name=$1 expectations=$2
    shift 2
    "$CLI" --json "$@" >"$WORK/out" 2>"$WORK/err" || { fail "$name: exit status $? ($(cat "$WORK/err"))"; return; }
    python3 -m json.tool "$WORK/out" >"$WORK/pretty" 2>"$WORK/tool-err" ||
        { fail "$name: json.tool refuses the output: $(cat "$WORK/tool-err")"; return; }
    python3 - "$WORK/out" "$MANUAL" "$expectations" <<'PY' || fail "$name: $(head -c 600 "$WORK/out")"
import ast, base64, datetime, json, re, sys
obj = json.load(open(sys.argv[1], encoding="utf-8"))
manual = open(sys.argv[2], encoding="utf-8").read()
expected = ast.literal_eval(sys.argv[3])

def documented(key):
    # A key the manual names in its JSON section, as ".B key" or ".BR key ...".
    section = manual.split(".SH JSON OUTPUT", 1)[1].split("\n.SH ", 1)[0]
    return re.search(r'^\.BR? %s( |$)' % re.escape(key), section, re.M) is not None

def keys(where, got, always, sometimes=()):
    assert isinstance(got, dict), (where, got)
    missing = set(always) - set(got)
    extra = set(got) - set(always) - set(sometimes)
    assert not missing, "%s lacks %s" % (where, sorted(missing))
    assert not extra, "%s has keys the manual does not list: %s" % (where, sorted(extra))
    for k in got:
        assert documented(k), "the manual's JSON section does not name %s" % k

TOP = ["format", "algorithm", "duplicates", "duplicate_bytes", "reference_only_groups", "groups"]
keys("the object", obj, TOP)
assert list(obj) == TOP, "top-level keys out of the documented order: %s" % list(obj)
assert obj["format"] == 1 and type(obj["format"]) is int, obj["format"]
assert obj["algorithm"] in ("md5", "crc"), obj["algorithm"]
for k in ("duplicates", "duplicate_bytes", "reference_only_groups"):
    assert type(obj[k]) is int and obj[k] >= 0, (k, obj[k])
assert isinstance(obj["groups"], list)
for k, v in expected.items():
    assert obj[k] == v, "%s is %r, expected %r" % (k, obj[k], v)

digests = ["md5"] if obj["algorithm"] == "md5" else ["crc32", "checksum"]
for g in obj["groups"]:
    keys("a group", g, ["size"] + digests + ["files"])
    assert type(g["size"]) is int and g["size"] >= 0, g
    for d in digests:
        assert re.fullmatch(r"[0-9a-f]+", g[d]), g
    assert len(g["md5"]) == 32 if "md5" in g else True, g
    assert g["files"], "a group without files: %r" % g
    for f in g["files"]:
        keys("a file", f, ["path", "modified"], ["path_base64", "reference"])
        if "path_base64" in f:
            assert f["path"] is None, f
            raw = base64.b64decode(f["path_base64"], validate=True)
            try:
                raw.decode("utf-8")
                raise AssertionError("a UTF-8 path given as base64 only: %r" % f)
            except UnicodeDecodeError:
                pass
        else:
            assert isinstance(f["path"], str) and f["path"].startswith("/"), f
        assert f.get("reference", True) is True, f
        assert f["modified"] is None or datetime.datetime.fromisoformat(f["modified"]).utcoffset() is not None, f
PY
}

# The library's photo and the backup's two copies, the x pair, the library's
# own pair; sizes 5 + 5 + 1 + 5 bytes of copies.
check "md5, no reference" "{'algorithm': 'md5', 'duplicates': 4, 'duplicate_bytes': 16, 'reference_only_groups': 0}" "$T"
check "crc, no reference" "{'algorithm': 'crc', 'duplicates': 4, 'duplicate_bytes': 16, 'reference_only_groups': 0}" \
    --algorithm crc "$T"
# With the library kept its own pair is a group of reference files alone.
check "reference" "{'duplicates': 3, 'duplicate_bytes': 11, 'reference_only_groups': 1}" --reference "$T/lib" "$T/backup"
check "reference, --omit-first" "{'duplicates': 3, 'duplicate_bytes': 11, 'reference_only_groups': 1}" \
    --omit-first --reference "$T/lib" "$T/backup"
check "no duplicates" "{'duplicates': 0, 'duplicate_bytes': 0, 'reference_only_groups': 0, 'groups': []}" "$WORK/lonely"
check "only reference groups" "{'duplicates': 0, 'reference_only_groups': 1, 'groups': []}" --reference "$T/lib" "$T/lib"

# The manual's example is JSON of the output's shape: the same keys in the
# same order, in the object, its groups and their files.
"$CLI" --json "$WORK/lonely" "$T/lib" >"$WORK/out" || fail "--json of the library failed"
python3 - "$MANUAL" "$WORK/out" <<'PY' || fail "the manual's JSON example does not have the output's shape"
import json, re, sys
manual = open(sys.argv[1], encoding="utf-8").read()
section = manual.split(".SH JSON OUTPUT", 1)[1].split("\n.SH ", 1)[0]
example = section.split(".EX\n", 1)[1].split("\n.EE", 1)[0]
text = example.replace("\\(dq", '"').replace("\\e", "\\").replace("\\-", "-").replace("\\&", "")
obj = json.loads(text)
real = json.load(open(sys.argv[2], encoding="utf-8"))
assert list(obj) == list(real), (list(obj), list(real))
assert obj["format"] == 1
assert list(obj["groups"][0]) == list(real["groups"][0]), (obj["groups"][0], real["groups"][0])
assert list(obj["groups"][0]["files"][0]) == list(real["groups"][0]["files"][0])
PY

finish
