#!/usr/bin/env bash
# kestrine-cli as a user meets it: usage errors (exit status, one line on
# standard error, nothing on standard output), --help and --version, the exact
# bytes of --csv for a small tree (built here from md5sum, gzip's CRC and od,
# not from the program's own code), --summary, and a quiet standard error when
# it is not a terminal.
# Usage: behaviour.sh path/to/kestrine-cli
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"

# run EXPECTED-STATUS ARGS...: runs the program, keeps its outputs in $out/$err.
run() {
    local expected=$1
    shift
    "$CLI" "$@" >"$WORK/out" 2>"$WORK/err"
    status=$?
    out=$(cat "$WORK/out")
    err=$(cat "$WORK/err")
    if [ "$status" != "$expected" ]; then
        fail "kestrine-cli $* exited $status, expected $expected (stderr: $err)"
        return 1
    fi
}

# usage_error STATUS WORDS ARGS...: one line on stderr naming the fault.
usage_error() {
    local expected=$1 words=$2
    shift 2
    run "$expected" "$@" || return
    [ -z "$out" ] || fail "kestrine-cli $*: wrote to standard output: $out"
    [ "$(wc -l <"$WORK/err")" = 1 ] || fail "kestrine-cli $*: not one line on standard error: $err"
    case "$err" in
    "kestrine-cli: "*"$words"*) ;;
    *) fail "kestrine-cli $*: message '$err' does not say '$words'" ;;
    esac
}

mkdir -p "$WORK/tree/sub"
usage_error 2 "unknown option '--frobnicate'" --frobnicate "$WORK/tree"
usage_error 2 "unknown option '-z'" -z "$WORK/tree"
usage_error 2 "invalid date '2023-02-30' for --before" --before 2023-02-30 "$WORK/tree"
usage_error 2 "invalid date 'tomorrow' for --after" --after tomorrow "$WORK/tree"
usage_error 2 "invalid size '12abc' for --min-size" --min-size 12abc "$WORK/tree"
usage_error 2 "invalid size '-1' for --max-size" --max-size -1 "$WORK/tree"
usage_error 2 "invalid algorithm 'sha1'" --algorithm sha1 "$WORK/tree"
usage_error 2 "option '--mask' needs a value" "$WORK/tree" --mask
usage_error 2 "no folder given"
usage_error 2 "a start folder cannot be an empty name" ""
usage_error 2 "a start folder cannot be an empty name" "$WORK/tree" ""
usage_error 1 "cannot read $WORK/missing: No such file or directory" "$WORK/tree" "$WORK/missing"
: >"$WORK/plainfile"
usage_error 1 "cannot read $WORK/plainfile: Not a directory" "$WORK/plainfile"
usage_error 1 "cannot create '$WORK/no/dir/out.csv'" --csv "$WORK/no/dir/out.csv" "$WORK/tree"
# A Keep folder that cannot be used: nothing is listed, since the files meant
# to be kept would be listed as duplicates.
usage_error 2 "--reference '$WORK/typo': No such file or directory" --reference "$WORK/typo" "$WORK/tree"
usage_error 2 "--reference '~/tree': No such file or directory" --reference=~/tree "$WORK/tree"
usage_error 2 "--reference '$WORK/plainfile': not a folder" --reference "$WORK/plainfile" "$WORK/tree"
# Requests no file can meet are refused rather than answered with nothing.
usage_error 2 "--min-size 2K is above --max-size 1K" --min-size 2K --max-size 1K "$WORK/tree"
usage_error 2 "--min-size 10 is above --max-size 9" --max-size 9 --reverse-filters --min-size 10 "$WORK/tree"
usage_error 2 "--before 2024-01-02 is later than --after 2024-01-01" --after 2024-01-01 --before 2024-01-02 "$WORK/tree"
usage_error 2 "--mask '' selects no file" --mask '' "$WORK/tree"
usage_error 2 "--mask '~*.bak' selects no file" --mask '~*.bak' "$WORK/tree"
usage_error 2 "--size applies to the listing and to -0" --size --json "$WORK/tree"

run 0 --help && case "$out" in "Usage: kestrine-cli [OPTIONS] DIR..."*) ;; *) fail "--help: $out" ;; esac
run 0 --version && [ "$out" = "kestrine-cli 3.7
Copyright 2026 Velmora Software Inc. and the Kestrine contributors
Released under the MIT licence: free to use, copy, change and share, without warranty." ] ||
    fail "--version printed '$out'"

# The small tree: two copies of "hello" (one name holds double quotes), a third
# file of the same size and other content, and a file of its own.
T="$WORK/tree"
printf 'hello' >"$T/a.txt"
printf 'hello' >"$T/sub/say \"hi\".txt"
printf 'world' >"$T/w.txt"
printf 'solo!!' >"$T/solo"
touch -d '2024-01-02 03:04:05' "$T/a.txt"
touch -d '2023-06-07 08:09:10' "$T/sub/say \"hi\".txt"

run 0 "$T" && [ -z "$err" ] || fail "a search wrote to a standard error that is not a terminal: $err"
expected_listing="$T/a.txt
$T/sub/say \"hi\".txt"
[ "$out" = "$expected_listing" ] || fail "listing: '$out'"
[ "$(tail -c 2 "$WORK/out" | od -An -c | tr -d ' ')" = '\n\n' ] || fail "the listing does not end a group with a blank line"

crc_of() { gzip -c <"$1" | tail -c 8 | head -c 4 | od -An -tx4 | tr -d ' \n' | sed 's/^0*//;s/^$/0/'; }
sum_of() { od -An -v -tu1 "$1" | awk '{ for (i = 1; i <= NF; i++) s += $i } END { printf "%x", s % 4294967296 }'; }
md5_of() { md5sum <"$1" | cut -c1-32; }
date_of() { date -d "@$(stat -c %Y "$1")" +%c; }
csv_quote() { printf '"%s"' "${1//\"/\"\"}"; }
csv_line() { # cells...
    local first=1 c
    for c in "$@"; do
        [ $first = 1 ] || printf ','
        csv_quote "$c"
        first=0
    done
    printf '\r\n'
}
as_utf16() { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; }

A="$T/a.txt"
B="$T/sub/say \"hi\".txt"
{
    csv_line "$A" "$(date_of "$A")" 5 "$(crc_of "$A")" "$(sum_of "$A")"
    csv_line "$B" "$(date_of "$B")" "" "" ""
} | as_utf16 >"$WORK/expected-crc.csv"
{
    csv_line "$A" "$(date_of "$A")" 5 "$(md5_of "$A")"
    csv_line "$B" "$(date_of "$B")" "" ""
} | as_utf16 >"$WORK/expected-md5.csv"

for alg in crc md5; do
    "$CLI" --algorithm "$alg" --csv - "$T" >"$WORK/got-$alg.csv" 2>"$WORK/err" || fail "--csv - ($alg) failed: $(cat "$WORK/err")"
    cmp "$WORK/expected-$alg.csv" "$WORK/got-$alg.csv" || {
        fail "--csv - ($alg) bytes differ"
        od -c "$WORK/got-$alg.csv" | head -20
    }
    "$CLI" --algorithm "$alg" --csv "$WORK/file-$alg.csv" "$T" >"$WORK/out" 2>"$WORK/err" || fail "--csv FILE ($alg) failed"
    [ ! -s "$WORK/out" ] || fail "--csv FILE also wrote to standard output"
    cmp "$WORK/expected-$alg.csv" "$WORK/file-$alg.csv" || fail "--csv FILE ($alg) bytes differ"
done
# Path - Descending puts the quoted name first: the order of the rows follows --sort.
"$CLI" --algorithm crc --sort path-desc --csv - "$T" | tail -c +3 | iconv -f UTF-16LE -t UTF-8 | head -1 |
    grep -q '^"'"$T"'/sub/say ""hi"".txt",' || fail "--sort path-desc did not lead with the subfolder's file"

# A named pipe as the CSV file: checked without blocking, written once read.
mkfifo "$WORK/pipe.csv"
"$CLI" --csv "$WORK/pipe.csv" "$T" >/dev/null 2>"$WORK/pipe-err" &
timeout 20 cat "$WORK/pipe.csv" | cmp -s - "$WORK/expected-md5.csv" || fail "--csv into a named pipe: $(cat "$WORK/pipe-err")"
wait

# No duplicates at all: a file of the byte-order mark alone.
mkdir "$WORK/lonely"
printf 'x' >"$WORK/lonely/x"
"$CLI" --csv - "$WORK/lonely" | cmp - <(printf '\xff\xfe') || fail "an empty result is not the byte-order mark alone"

run 0 --summary "$T" && [ "$out" = "Found 1 duplicate file in 1 group, 5 bytes" ] || fail "--summary printed '$out'"
run 0 --summary "$WORK/lonely" && [ "$out" = "Found 0 duplicate files in 0 groups, 0 bytes" ] || fail "--summary printed '$out'"
mkdir "$WORK/kb"
head -c 1536 /dev/zero >"$WORK/kb/1"
cp "$WORK/kb/1" "$WORK/kb/2"
cp "$WORK/kb/1" "$WORK/kb/3"
run 0 --summary --min-size 1 "$WORK/kb" "$T" && [ "$out" = "Found 3 duplicate files in 2 groups, 3.00 KB" ] || fail "--summary printed '$out'"

# Standard output that cannot be written: every output ends in exit status 1
# and one line on standard error naming the reason, never in silent success.
if [ -c /dev/full ]; then
    for args in "--help" "--version" "$T" "-0 $T" "--json $T" "--summary $T" "--csv - $T"; do
        # shellcheck disable=SC2086
        "$CLI" $args >/dev/full 2>"$WORK/err"
        status=$?
        [ $status = 1 ] || fail "kestrine-cli $args >/dev/full exited $status"
        [ "$(cat "$WORK/err")" = "kestrine-cli: cannot write to standard output: No space left on device" ] ||
            fail "kestrine-cli $args >/dev/full said: $(cat "$WORK/err")"
    done
fi
"$CLI" --help >&- 2>"$WORK/err"
status=$?
[ $status = 1 ] && grep -q "cannot write to standard output" "$WORK/err" ||
    fail "--help with standard output closed exited $status: $(cat "$WORK/err")"

# A progress line on a terminal; script(1) gives the program one.
if command -v script >/dev/null 2>&1; then
    script -qec "'$CLI' '$T' >/dev/null" /dev/null >"$WORK/tty" 2>&1
    grep -q "Found .* files in .* directories" "$WORK/tty" || fail "no progress line on a terminal: $(od -c "$WORK/tty" | head -5)"
fi

finish
