#!/usr/bin/env bash
# Ctrl+C (SIGINT), SIGTERM or SIGHUP while kestrine-cli reads a large file: it
# stops within a second, between two chunks of that file, with exit status
# 128 + the signal's number (130 for Ctrl+C), "interrupted" on standard error,
# no results, an older --csv file as it was and no new or temporary one.
# The two files are sparse: 64 GiB each that take no disk space, and reading
# them takes far longer than the test waits.
# Usage: interrupt.sh path/to/kestrine-cli
set -uo pipefail
source "$(dirname "$0")/testlib.sh" "$@"

mkdir "$WORK/tree"
truncate -s 64G "$WORK/tree/big1" "$WORK/tree/big2" || { echo "no sparse files here"; exit 77; }

for run in "md5 INT 2 new" "crc TERM 15 old" "md5 HUP 1 old"; do
    read -r algorithm signal number csv <<<"$run"
    rm -f "$WORK/out.csv"
    [ "$csv" = new ] || printf 'the older list' >"$WORK/out.csv"
    "$CLI" --algorithm $algorithm --csv "$WORK/out.csv" "$WORK/tree" >"$WORK/out" 2>"$WORK/err" &
    pid=$!
    # A background job of a script starts with SIGINT ignored until the
    # program installs its handler; on a loaded machine that can take longer
    # than any fixed wait, so wait for the handler itself.
    for _ in $(seq 200); do
        caught=$(awk '/^SigCgt:/ { print $2 }' /proc/$pid/status 2>/dev/null)
        [ -n "$caught" ] && (( 0x$caught & (1 << (number - 1)) )) && break
        sleep 0.05
    done
    # Long enough for the scan to end and the reading to start.
    sleep 1.5
    if ! kill -0 $pid 2>/dev/null; then
        fail "$algorithm: the search ended before the interrupt: $(cat "$WORK/err")"
        continue
    fi
    start=$(date +%s%N)
    kill -$signal $pid
    # A program that does not stop is ended after ten seconds. Polled, not a
    # background watchdog: ending that early would race its start.
    for _ in $(seq 1000); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.01
    done
    kill -KILL $pid 2>/dev/null
    wait $pid
    status=$?
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    echo "$algorithm: stopped ${elapsed_ms} ms after SIG$signal, exit status $status"
    [ "$status" = $((128 + number)) ] || fail "$algorithm, SIG$signal: exit status $status, expected $((128 + number))"
    # Well under a second when idle; the bound leaves room for a loaded
    # machine and still fails a program that reads on to the end of the file.
    [ "$elapsed_ms" -lt 3000 ] || fail "$algorithm: took ${elapsed_ms} ms to stop"
    [ "$(cat "$WORK/err")" = "kestrine-cli: interrupted" ] || fail "$algorithm: standard error: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "$algorithm: results printed: $(cat "$WORK/out")"
    if [ "$csv" = new ]; then
        [ ! -e "$WORK/out.csv" ] || fail "$algorithm, SIG$signal: a CSV file was left behind"
    else
        [ "$(cat "$WORK/out.csv")" = "the older list" ] || fail "$algorithm, SIG$signal: the older CSV file changed"
    fi
    leftovers=$(find "$WORK" -maxdepth 1 -name '.out.csv.*')
    [ -z "$leftovers" ] || fail "$algorithm, SIG$signal: temporary files left: $leftovers"
done

finish
