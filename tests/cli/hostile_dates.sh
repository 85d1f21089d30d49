#!/usr/bin/env bash
# kestrine-cli on modification times far from today, as tmpfs stores them
# (64-bit seconds): +-1e17 s, -2.1e11 s (before 4714 BC) and 0. Each date has a
# text (the calendar's, or "@SECONDS" outside the years 1 to 9999), nothing is
# said on standard error, the CSV is valid UTF-16, and many such files do not
# slow the program down. Skipped (77) where no tmpfs can be mounted (not root)
# or the file system does not keep such times.
# Usage: hostile_dates.sh path/to/kestrine-cli
set -uo pipefail
CLI=${1:?usage: $0 path/to/kestrine-cli}
export LC_ALL=C.UTF-8 TZ=UTC

WORK=$(mktemp -d /tmp/kestrine-dates-XXXXXX)
M="$WORK/mnt"
mkdir "$M"
cleanup() {
    umount "$M" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=16m kestrine-dates "$M" 2>/dev/null; then
    echo "skipped: cannot mount a tmpfs (needs root)"
    exit 77
fi
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# name seconds content
mk() {
    printf '%s' "$3" >"$M/$1"
    touch -d "@$2" "$M/$1" 2>/dev/null || return 1
    [ "$(stat -c %Y "$M/$1")" = "$2" ]
}
for s in 100000000000000000 -100000000000000000 -210000000000 0; do
    mk "a$s" "$s" "content $s" && mk "b$s" "$s" "content $s" || {
        echo "skipped: the file system does not keep the time $s"
        exit 77
    }
done

"$CLI" --csv - "$M" >"$WORK/out.csv" 2>"$WORK/err" || fail "exit status $?"
[ ! -s "$WORK/err" ] || fail "standard error: $(head -c 2000 "$WORK/err")"
iconv -f UTF-16 -t UTF-8 <"$WORK/out.csv" >"$WORK/out.txt" || fail "the CSV is not valid UTF-16"
for want in "a100000000000000000\",\"@9223372036854775\"" "a-100000000000000000\",\"@-9223372036854776\"" \
    "a-210000000000\",\"@-210000000000\"" "a0\",\"$(date -d @0 +%c)\""; do
    grep -qF "$want" "$WORK/out.txt" || fail "no cell $want in: $(cat "$WORK/out.txt")"
done

# --json: a time beyond what the program's dates hold is null, never a
# made-up date; the others are real dates, before year 0 in the expanded form.
"$CLI" --json "$M" >"$WORK/out.json" 2>"$WORK/err" || fail "--json exit status $?"
python3 - "$WORK/out.json" <<'PY' || fail "--json times: $(head -c 1500 "$WORK/out.json")"
import json, sys
files = {f["path"].rsplit("/", 1)[1]: f["modified"] for g in json.load(open(sys.argv[1]))["groups"] for f in g["files"]}
assert files["a100000000000000000"] is None and files["a-100000000000000000"] is None, files
assert files["a0"] == "1970-01-01T00:00:00+00:00", files
assert files["a-210000000000"].startswith("-0"), files
PY

# Many files with such a time: the time of the old assertions was about
# 0.2 s per file.
mkdir "$M/many"
for i in $(seq 1 300); do printf 'same' >"$M/many/$i"; done
touch -d @100000000000000000 "$M"/many/*
start=$(date +%s)
"$CLI" --csv - "$M/many" >"$WORK/many.csv" 2>"$WORK/err" || fail "exit status $? for 300 files"
took=$(($(date +%s) - start))
[ "$took" -le 30 ] || fail "300 files with a far date took $took s"
[ ! -s "$WORK/err" ] || fail "standard error for 300 files: $(head -c 2000 "$WORK/err")"
[ "$(iconv -f UTF-16 -t UTF-8 <"$WORK/many.csv" | grep -c '@9223372036854775')" = 300 ] || fail "not 300 rows with the far date"

if [ $failures -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "ok"
