#!/usr/bin/env bash
# kestrine-cli's outputs for scripts, checked from outside the program:
# --json read back with Python's json module holds the same groups as the plain
# listing and as -0 (whose groups keep names with newlines whole, and an
# undecodable name's exact bytes); --omit-first; --exclude leaves out what the
# equivalent --mask leaves out; sizes with units.
# Usage: script_outputs.sh path/to/kestrine-cli
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"
command -v python3 >/dev/null || { echo "python3 is missing (scripts/deps.sh installs it)"; exit 77; }


# groups FORMAT FILE: the groups of an output, one line per group holding the
# group's paths as a Python list of byte strings, so that outputs compare as text.
groups() {
    python3 - "$1" "$2" <<'PY'
import base64, json, re, sys
form, name = sys.argv[1], sys.argv[2]
def unescape(line):
    # The listing's escapes: \\, \n, \r, \t, \xHH; a lone backslash is an error.
    table = {b"\\": b"\\", b"n": b"\n", b"r": b"\r", b"t": b"\t"}
    def one(m):
        e = m.group(1)
        return bytes([int(e[1:], 16)]) if e.startswith(b"x") else table[e]
    assert re.sub(rb"\\(\\|n|r|t|x[0-9A-F]{2})", b"", line).count(b"\\") == 0, line
    return re.sub(rb"\\(\\|n|r|t|x[0-9A-F]{2})", one, line)
data = open(name, "rb").read()
if form == "json":
    obj = json.loads(data.decode("utf-8"))  # strict: the output must be UTF-8 JSON
    groups = []
    for g in obj["groups"]:
        paths = []
        for f in g["files"]:
            p = base64.b64decode(f["path_base64"]) if "path_base64" in f else f["path"].encode("utf-8")
            if "path_base64" in f and f["path"] is not None:
                sys.exit("a path with path_base64 has a text as well: %r" % f["path"])
            paths.append(p)
        groups.append(paths)
elif form == "plain":
    assert data == b"" or data.endswith(b"\n\n"), "listing does not end with a blank line"
    groups = [[unescape(p) for p in g.split(b"\n")] for g in data[:-2].split(b"\n\n")] if data else []
else:
    assert data == b"" or data.endswith(b"\0\0"), "-0 listing does not end with two NULs"
    groups = [g.split(b"\0") for g in data[:-2].split(b"\0\0")] if data else []
for g in groups:
    print(repr(g))
PY
}

# The tree: groups of two and three, an undecodable name, a name with double
# quotes and one with a backslash, files of their own.
T="$WORK/tree"
mkdir -p "$T/sub/deeper"
printf 'hello' >"$T/a.txt"
printf 'hello' >"$T/sub/say \"hi\".txt"
printf 'hello' >"$T/sub/deeper/back\\slash"
printf 'other' >"$T/$(printf 'caf\xe9')"
printf 'other' >"$T/sub/caf.txt"
printf 'solo!' >"$T/solo"

for alg in md5 crc; do
    "$CLI" --algorithm $alg "$T" >"$WORK/plain" || fail "plain listing ($alg) failed"
    "$CLI" --algorithm $alg --json "$T" >"$WORK/json" || fail "--json ($alg) failed"
    groups plain "$WORK/plain" >"$WORK/plain.groups" || fail "plain listing ($alg) unreadable"
    groups json "$WORK/json" >"$WORK/json.groups" || fail "--json ($alg) does not parse: $(head -c 300 "$WORK/json")"
    [ "$(wc -l <"$WORK/plain.groups")" = 2 ] || fail "expected 2 groups ($alg): $(cat "$WORK/plain.groups")"
    cmp -s "$WORK/plain.groups" "$WORK/json.groups" || fail "--json ($alg) groups differ from the listing:
$(diff "$WORK/plain.groups" "$WORK/json.groups")"
done

# Each group's size and digests as the CSV's first row of the group shows them,
# and every file's time in ISO 8601 with its offset.
python3 - "$WORK/json" "$T" <<'PY' || fail "--json fields"
import json, sys, hashlib, os, datetime
obj = json.load(open(sys.argv[1], encoding="utf-8"))
assert obj["algorithm"] == "crc", obj["algorithm"]
assert obj["duplicates"] == 3 and obj["duplicate_bytes"] == 15, obj
for g in obj["groups"]:
    assert g["size"] == 5 and set(g) == {"size", "crc32", "checksum", "files"}, g
    for f in g["files"]:
        when = datetime.datetime.fromisoformat(f["modified"])
        assert when.utcoffset() is not None, f
        path = f["path"].encode() if "path_base64" not in f else None
        if path:
            assert int(when.timestamp()) == int(os.stat(path).st_mtime), f
PY
"$CLI" --json "$T" >"$WORK/json" && python3 - "$WORK/json" <<'PY' || fail "--json md5 digests"
import json, sys, hashlib, base64
obj = json.load(open(sys.argv[1], encoding="utf-8"))
for g in obj["groups"]:
    for f in g["files"]:
        p = base64.b64decode(f["path_base64"]) if "path_base64" in f else f["path"].encode()
        assert hashlib.md5(open(p, "rb").read()).hexdigest() == g["md5"], (p, g["md5"])
PY

# A name with a newline: -0 keeps it whole, and -0 agrees with --json.
printf 'hello' >"$T/sub/two
lines.txt"
"$CLI" -0 "$T" >"$WORK/null" || fail "-0 failed"
"$CLI" --json "$T" >"$WORK/json" || fail "--json failed"
groups null "$WORK/null" >"$WORK/null.groups" || fail "-0 output unreadable"
groups json "$WORK/json" >"$WORK/json.groups" || fail "--json does not parse"
cmp -s "$WORK/null.groups" "$WORK/json.groups" || fail "-0 groups differ from --json:
$(diff "$WORK/null.groups" "$WORK/json.groups")"
grep -qF "two\\nlines.txt" "$WORK/null.groups" || fail "-0 lost the name with a newline: $(cat "$WORK/null.groups")"
[ "$(head -1 "$WORK/null.groups" | python3 -c 'import ast,sys; print(len(ast.literal_eval(sys.stdin.read())))')" = 4 ] ||
    fail "-0: the group of hello is not 4 files: $(cat "$WORK/null.groups")"

# No two paths print the same line: a name holding a tab and one holding a
# backslash and a "t"; in --json a name that is not UTF-8 has no "path" text
# that could name the decoy called by its replacement-character form.
N="$WORK/names"
mkdir "$N"
printf 'lookalike' >"$N/tab$(printf '\t')name"
printf 'lookalike' >"$N/tab\\tname"
"$CLI" "$N" >"$WORK/names-plain" || fail "listing of look-alike names failed"
[ "$(sort -u "$WORK/names-plain" | grep -c .)" = 2 ] || fail "two names print one line: $(cat "$WORK/names-plain")"
groups plain "$WORK/names-plain" >"$WORK/names.groups" || fail "listing of look-alike names unreadable"
python3 - "$WORK/names.groups" "$N" <<'PY' || fail "escaped names do not read back as the files"
import ast, sys
paths = ast.literal_eval(open(sys.argv[1]).read())
assert sorted(paths) == sorted([sys.argv[2].encode() + b"/tab\tname", sys.argv[2].encode() + b"/tab\\tname"]), paths
PY
rm "$N"/*
printf 'decoy!' >"$N/$(printf 'x\xff.txt')"
printf 'decoy!' >"$N/x$(printf '\xef\xbf\xbd').txt"
"$CLI" --json "$N" >"$WORK/names-json" || fail "--json of a non-UTF-8 name failed"
python3 - "$WORK/names-json" "$N" <<'PY' || fail "--json names the decoy: $(cat "$WORK/names-json")"
import base64, json, sys
files = json.load(open(sys.argv[1], encoding="utf-8"))["groups"][0]["files"]
root = sys.argv[2].encode()
by_bytes = {(base64.b64decode(f["path_base64"]) if "path_base64" in f else f["path"].encode()): f for f in files}
assert set(by_bytes) == {root + b"/x\xff.txt", root + "/x\ufffd.txt".encode()}, by_bytes
assert by_bytes[root + b"/x\xff.txt"]["path"] is None, files
PY

# --after DATE leaves out what was modified after that day, from the midnight
# that ends it; the day's own last second stays.
D="$WORK/days"
mkdir "$D"
for stamp in "2020-01-01 12:00:00" "2020-01-01 23:59:59" "2020-01-02 00:00:00"; do
    printf 'same day' >"$D/${stamp// /_}"
    touch -d "$stamp" "$D/${stamp// /_}"
done
expected="$D/2020-01-01_12:00:00
$D/2020-01-01_23:59:59"
[ "$("$CLI" --after 2020-01-01 "$D")" = "$expected" ] || fail "--after 2020-01-01 kept: $("$CLI" --after 2020-01-01 "$D")"
[ "$("$CLI" --before 2020-01-02 "$D")" = "" ] || fail "--before 2020-01-02 kept a group"

# Option values are read byte for byte, as names are, whatever the locale;
# a folder whose own name holds a backslash is not two folders.
E="$WORK/bytes"
mkdir -p "$E/a/b" "$E/a\\b"
for f in "$(printf '\xff')1.txt" "$(printf '\xc3\xbf')1.txt" keep.txt a/b/inner.txt "a\\b/lookalike.txt"; do
    printf 'bytes' >"$E/$f"
done
got=$("$CLI" -0 --exclude "$(printf '\xff')1.txt" --exclude 'a/b/' "$E" | tr '\0' '\n' | sed -e "s|^$E/||" -e "/^$/d" | sort)
expected=$(printf '%s\n' "$(printf '\xc3\xbf')1.txt" "a\\b/lookalike.txt" keep.txt | sort)
[ "$got" = "$expected" ] || fail "--exclude of a byte name and of a/b/ (UTF-8 locale) left: $got"
got=$(LC_ALL=C "$CLI" -0 --exclude "$(printf '\xc3\xbf')1.txt" "$E" | tr '\0' '\n' | sed -e "s|^$E/||" -e "/^$/d" | sort)
expected=$(printf '%s\n' "$(printf '\xff')1.txt" a/b/inner.txt "a\\b/lookalike.txt" keep.txt | sort)
[ "$got" = "$expected" ] || fail "--exclude of a UTF-8 name in the C locale left: $got"

# --omit-first: every group without its first file, in each output.
without_firsts() { # FULL-GROUPS OMITTED-GROUPS
    python3 - "$1" "$2" <<'PY'
import ast, sys
full = [ast.literal_eval(l) for l in open(sys.argv[1])]
omitted = [ast.literal_eval(l) for l in open(sys.argv[2])]
assert omitted == [g[1:] for g in full], (full, omitted)
PY
}
"$CLI" -0 --omit-first "$T" >"$WORK/null-omit"
groups null "$WORK/null-omit" >"$WORK/null-omit.groups"
without_firsts "$WORK/null.groups" "$WORK/null-omit.groups" || fail "-0 --omit-first is not -0 without each first file"
"$CLI" --json --omit-first "$T" >"$WORK/json-omit"
groups json "$WORK/json-omit" >"$WORK/json-omit.groups"
cmp -s "$WORK/null-omit.groups" "$WORK/json-omit.groups" || fail "--json --omit-first differs from -0 --omit-first"

# --size: each group opens with "N bytes each:", N the size of every file that
# follows; without those lines the output is the one --size was not given for,
# in the listing and in -0, with --omit-first too.
with_sizes() { # FORM WITH-SIZES WITHOUT
    python3 - "$@" <<'PY'
import os, re, sys
form, sized, plain = sys.argv[1], open(sys.argv[2], "rb").read(), open(sys.argv[3], "rb").read()
def path(p):
    if form == "null":
        return p
    table = {b"\\": b"\\", b"n": b"\n", b"r": b"\r", b"t": b"\t"}
    return re.sub(rb"\\(\\|n|r|t|x[0-9A-F]{2})",
                  lambda m: bytes([int(m.group(1)[1:], 16)]) if m.group(1)[:1] == b"x" else table[m.group(1)], p)
end = b"\0" if form == "null" else b"\n"
groups = sized[:-2].split(end * 2)
assert sized.endswith(end * 2) and len(groups) == 2, sized
stripped = []
for g in groups:
    head, *paths = g.split(end)
    words = head.split(b" ")
    assert len(words) == 3 and words[1:] == [b"bytes", b"each:"], head
    for p in paths:
        assert os.stat(path(p)).st_size == int(words[0]), (p, head)
    stripped.append(end.join(paths))
assert (end * 2).join(stripped) + end * 2 == plain, "without the size lines: %r" % stripped
PY
}
"$CLI" -0 --size "$T" >"$WORK/null-sized" || fail "-0 --size failed"
with_sizes null "$WORK/null-sized" "$WORK/null" || fail "-0 --size is not -0 with a size before each group"
"$CLI" -0S --omit-first "$T" >"$WORK/null-sized-omit" || fail "-0S --omit-first failed"
with_sizes null "$WORK/null-sized-omit" "$WORK/null-omit" || fail "-0S --omit-first is not -0 --omit-first with sizes"

rm "$T/sub/two
lines.txt"
"$CLI" -S "$T" >"$WORK/plain-sized" || fail "-S failed"
"$CLI" "$T" >"$WORK/plain-now" || fail "the listing failed"
with_sizes plain "$WORK/plain-sized" "$WORK/plain-now" || fail "-S is not the listing with a size before each group"
"$CLI" --omit-first "$T" >"$WORK/plain-omit"
groups plain "$WORK/plain-omit" >"$WORK/plain-omit.groups"
without_firsts "$WORK/plain.groups" "$WORK/plain-omit.groups" || fail "--omit-first is not the listing without each first file"

# --exclude against the mask rules it stands for, on a tree with node_modules
# folders at three depths, .bak files and files that merely look alike.
X="$WORK/ex"
for d in . a a/b/c; do
    mkdir -p "$X/$d/node_modules/pkg"
    printf 'same' >"$X/$d/node_modules/pkg/index.js"
    printf 'same' >"$X/$d/node_modules/top.js"
    printf 'same' >"$X/$d/keep.js"
    printf 'same' >"$X/$d/old.bak"
done
printf 'same' >"$X/a/node_modules.js"
printf 'same' >"$X/a/my_node_modules"
printf 'same' >"$X/a/x.bak.txt"
"$CLI" --exclude '*/node_modules' --exclude '*.bak' "$X" >"$WORK/ex-glob" 2>&1 || fail "--exclude failed: $(cat "$WORK/ex-glob")"
"$CLI" --mask '*.*;~*.bak;~\*\node_modules\*\*' "$X" >"$WORK/ex-mask" || fail "--mask failed"
"$CLI" --mask '*.*;~*.bak;~*/node_modules/*/*' "$X" >"$WORK/ex-slash" || fail "--mask with / failed"
cmp -s "$WORK/ex-glob" "$WORK/ex-mask" || fail "--exclude differs from --mask:
$(diff "$WORK/ex-glob" "$WORK/ex-mask")"
cmp -s "$WORK/ex-slash" "$WORK/ex-mask" || fail "a mask written with / differs from the one with \\:
$(diff "$WORK/ex-slash" "$WORK/ex-mask")"
expected="$X/keep.js
$X/a/keep.js
$X/a/my_node_modules
$X/a/node_modules.js
$X/a/x.bak.txt
$X/a/b/c/keep.js"
[ "$(cat "$WORK/ex-glob")" = "$expected" ] || fail "--exclude kept:
$(cat "$WORK/ex-glob")"

# Sizes with units: pairs of 1023, 1024 and 2048 bytes.
S="$WORK/sizes"
mkdir "$S"
for n in 1023 1024 2048; do
    head -c $n /dev/zero >"$S/$n-a"
    head -c $n /dev/zero >"$S/$n-b"
done
check_sizes() { # expected-listing-of-sizes ARGS...
    local expected=$1 got
    shift
    got=$("$CLI" "$@" "$S" | sed -n 's|^.*/\([0-9]*\)-a$|\1|p' | tr '\n' ' ')
    [ "$got" = "$expected" ] || fail "kestrine-cli $*: groups of sizes '$got', expected '$expected'"
}
check_sizes "1023 1024 2048 "
check_sizes "1024 2048 " --min-size 1K
check_sizes "1024 2048 " --min-size 1k
check_sizes "1024 2048 " --min-size 1024
check_sizes "1023 1024 " --max-size 1K
check_sizes "2048 " --min-size 2K --max-size 2K
check_sizes "1023 1024 2048 " --max-size 1M
check_sizes "" --min-size 1G
check_sizes "1023 1024 2048 " --max-size 16777215T
# A bound of 0 is no bound; bounds that meet keep the one size between them.
check_sizes "1024 2048 " --min-size 1K --max-size 0
check_sizes "1024 " --min-size 1K --max-size 1K

finish
