#!/usr/bin/env bash
# A search from the window against kestrine-cli on the same tree (corpus
# "rows" by default: 150,000 small files in 75,000 identical pairs).
#
#   bench/window.sh [--scratch DIR] [--corpus NAME] [--algorithm crc|md5] [--runs N]
#                   [--build DIR]
#
# Builds a Release kestrine-cli and bench_window_search in build-release/
# (or uses those of --build DIR), builds the corpus with gencorpus.pl the first
# time, warms the page cache with one untimed CLI run, then alternates N runs
# of each: the window under xvfb-run (bench/gui/window_search.cpp: OK in the
# search sheet to a usable list, longest event-loop pause after the progress
# dialogs close, peak memory) and kestrine-cli under /usr/bin/time (wall,
# user+sys, peak memory). Prints every run and the targets: window time at
# most 1.3x the CLI's wall, no pause over 0.5 s, peak memory at most the CLI's
# plus 150 MB. The medians decide.
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
SCRATCH=${TMPDIR:-/tmp}/kestrine-bench
CORPUS=rows
ALGORITHM=md5
RUNS=3
BUILD=""
while [ $# -gt 0 ]; do
    case "$1" in
    --scratch) SCRATCH=$2; shift 2 ;;
    --corpus) CORPUS=$2; shift 2 ;;
    --algorithm) ALGORITHM=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --build) BUILD=$2; shift 2 ;;
    -h | --help) sed -n '2,16p' "$0"; exit 0 ;;
    *) echo "bench/window.sh: unknown argument '$1'" >&2; exit 2 ;;
    esac
done

need=()
command -v xvfb-run >/dev/null || need+=(xvfb)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

if [ -z "$BUILD" ]; then
    BUILD="$REPO/build-release"
    cmake -S "$REPO" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKESTRINE_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD" -j2 --target kestrine-cli bench_window_search >/dev/null
fi
CLI="$BUILD/kestrine-cli"
WINDOW="$BUILD/bench_window_search"

if [ "$CORPUS" = usr ]; then
    DIR=/usr
else
    DIR="$SCRATCH/$CORPUS"
    if [ ! -f "$SCRATCH/.$CORPUS.complete" ]; then
        rm -rf "$DIR"
        mkdir -p "$SCRATCH"
        perl "$REPO/bench/gencorpus.pl" "$CORPUS" "$DIR"
        : >"$SCRATCH/.$CORPUS.complete"
    fi
fi

echo "corpus $CORPUS ($DIR), algorithm $ALGORITHM, $RUNS runs; load $(cut -d' ' -f1-3 /proc/loadavg)"
"$CLI" --algorithm "$ALGORITHM" "$DIR" >/dev/null # warm cache
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for run in $(seq "$RUNS"); do
    w=$(xvfb-run -a -s "-screen 0 1280x1024x24" "$WINDOW" --algorithm "$ALGORITHM" "$DIR" 2>/dev/null |
        grep '^rows ')
    /usr/bin/time -f "%e %U %S %M" -o "$out" "$CLI" --algorithm "$ALGORITHM" "$DIR" >/dev/null
    read -r cwall cuser csys crss <"$out"
    echo "run $run: window $w | cli wall_s $cwall user_s $cuser sys_s $csys peak_kb $crss"
done | tee "$out.runs"
perl -e '
    my (@w, @c, @p, @wm, @cm);
    while (<STDIN>) {
        /ok_to_usable_s (\S+) longest_pause_s (\S+) peak_kb (\d+) \| cli wall_s (\S+) \S+ \S+ \S+ \S+ peak_kb (\d+)/ or next;
        push @w, $1; push @p, $2; push @wm, $3; push @c, $4; push @cm, $5;
    }
    die "no complete run\n" unless @w;
    my $med = sub { my @s = sort { $a <=> $b } @_; $s[$#s / 2] };
    my ($w, $c, $p, $wm, $cm) = map { $med->(@$_) } \@w, \@c, \@p, \@wm, \@cm;
    printf "median: window %.3f s, cli %.3f s: %.2fx (target <= 1.30: %s); longest pause %.3f s (<= 0.5: %s); "
        . "peak memory window %.0f MB, cli %.0f MB, +%.0f MB (<= 150: %s)\n",
        $w, $c, $w / $c, $w / $c <= 1.3 ? "met" : "MISSED", $p, $p <= 0.5 ? "met" : "MISSED",
        $wm / 1024, $cm / 1024, ($wm - $cm) / 1024, ($wm - $cm) / 1024 <= 150 ? "met" : "MISSED";
' <"$out.runs"
rm -f "$out.runs"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
