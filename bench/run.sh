#!/usr/bin/env bash
# Runs kestrine-cli side by side with jdupes and fdupes on the corpora, warm
# cache, and prints wall-time and peak-memory ratios, then the work done
# (user+sys) and bytes read with both programs pinned to one core, as medians
# of alternating pairs. See bench/README.md.
set -euo pipefail

REPO=$(cd "$(dirname "$0")/.." && pwd)
SCRATCH=${TMPDIR:-/tmp}/kestrine-bench
CORPORA="usr photos small sparse bigpairs bigmiddle"
RUNS=3
PAIRS=5
PINNED_ONLY=0
RESULTS=""
PEERS="jdupes fdupes"
CLI=""
PROFILE=0

usage() {
    cat <<USAGE
Usage: bench/run.sh [--scratch DIR] [--corpora "$CORPORA"] [--runs N]
                    [--pairs N] [--pinned-only] [--cli PATH] [--profile]
  --scratch DIR   where the generated corpora live (default $SCRATCH); never the repository
  --corpora LIST  which corpora to run: usr (/usr as it is), photos, small, fixed, rows,
                  sparse, bigpairs, bigmiddle (bench/gencorpus.pl says what each holds)
  --runs N        timed runs per command after one warm-up run (default $RUNS)
  --pairs N       alternating pinned pairs (kestrine-cli, jdupes) per mode (default $PAIRS)
  --pinned-only   only the pinned pairs: no hyperfine wall times, no peak-memory runs
  --results DIR   where the raw results go (default SCRATCH/results)
  --peers LIST    which peers to run beside kestrine-cli (default "$PEERS"; jdupes is
                  always run, the ratios are against it)
  --cli PATH      a kestrine-cli to measure instead of building the Release one
  --profile       also record where kestrine-cli spends its time (perf)
USAGE
}

while [ $# -gt 0 ]; do
    case "$1" in
    --scratch) SCRATCH=$2; shift 2 ;;
    --corpora) CORPORA=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --pairs) PAIRS=$2; shift 2 ;;
    --pinned-only) PINNED_ONLY=1; shift ;;
    --results) RESULTS=$2; shift 2 ;;
    --peers) PEERS=$2; shift 2 ;;
    --cli) CLI=$2; shift 2 ;;
    --profile) PROFILE=1; shift ;;
    -h | --help) usage; exit 0 ;;
    *) echo "bench/run.sh: unknown argument '$1'" >&2; usage >&2; exit 2 ;;
    esac
done

case "$(realpath -m "$SCRATCH")/" in
"$REPO"/*) echo "bench/run.sh: the scratch folder must lie outside the repository" >&2; exit 2 ;;
esac

# Tools: hyperfine is installed here if missing (it is only needed for this).
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
need=()
[ "$PINNED_ONLY" = 1 ] || command -v hyperfine >/dev/null || need+=(hyperfine)
command -v taskset >/dev/null || need+=(util-linux)
command -v python3 >/dev/null || need+=(python3)
command -v jdupes >/dev/null || need+=(jdupes)
command -v fdupes >/dev/null || need+=(fdupes)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
    echo "Installing: ${need[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# The program under test: a Release build in its own build folder.
if [ -z "$CLI" ]; then
    BUILD="$REPO/build-release"
    cmake -S "$REPO" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKESTRINE_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD" -j2 --target kestrine-cli >/dev/null
    CLI="$BUILD/kestrine-cli"
fi
echo "kestrine-cli: $CLI ($("$CLI" --version | head -1)); $(jdupes -v | head -1); $(fdupes -v)"
echo "machine: $(nproc) cores, $(free -g | awk '/Mem:/ {print $2}') GB memory, load $(cut -d' ' -f1-3 /proc/loadavg)"

corpus_dir() {
    case "$1" in
    usr) echo /usr ;;
    *) echo "$SCRATCH/$1" ;;
    esac
}

build_corpus() {
    local name=$1 dir
    dir=$(corpus_dir "$name")
    [ "$name" = usr ] && return
    if [ -f "$SCRATCH/.$name.complete" ]; then
        return
    fi
    rm -rf "$dir"
    echo "Building corpus '$name' in $dir ($(df -h --output=avail "$SCRATCH" 2>/dev/null | tail -1 | tr -d ' ') free)"
    mkdir -p "$SCRATCH"
    perl "$REPO/bench/gencorpus.pl" "$name" "$dir"
    : >"$SCRATCH/.$name.complete"
}

RESULTS=${RESULTS:-$SCRATCH/results}
mkdir -p "$RESULTS"

# The work done, pinned: kestrine-cli in each mode and jdupes run one after
# the other, PAIRS times, every run on core 0 alone (taskset -c 0), so a
# second core neither hides nor inflates the work and the machine's other
# load disturbs it least. Each line of the record: mode, the 1-minute load
# average when the run started, then bench/measure.py's wall, user, sys,
# bytes read (rchar) and peak memory.
pinned() {
    local name=$1 dir=$2 rec="$RESULTS/$1.pinned"
    local modes=("crc:-a crc" "md5:-a md5")
    case "$name" in
    photos | bigpairs) modes+=("md5-csv:-a md5 --csv -") ;;
    esac
    : >"$rec"
    # One untimed round fills the page cache.
    "$CLI" "$dir" >/dev/null 2>&1 || true
    jdupes -r -q "$dir" >/dev/null 2>&1 || true
    for ((i = 0; i < PAIRS; i++)); do
        for m in "${modes[@]}"; do
            printf '%s %s ' "${m%%:*}" "$(cut -d' ' -f1 /proc/loadavg)" >>"$rec"
            # shellcheck disable=SC2086
            python3 "$REPO/bench/measure.py" --out "$rec" taskset -c 0 "$CLI" ${m#*:} "$dir" >/dev/null 2>&1 || true
            printf 'jdupes-%s %s ' "${m%%:*}" "$(cut -d' ' -f1 /proc/loadavg)" >>"$rec"
            python3 "$REPO/bench/measure.py" --out "$rec" taskset -c 0 jdupes -r -q "$dir" >/dev/null 2>&1 || true
        done
    done
    # Candidates' total size: what a program that reads each candidate byte
    # once reads, files of a size shared by another file.
    local candidates
    candidates=$(find "$dir" -xdev -type f -printf '%s\n' 2>/dev/null | sort -n | uniq -c |
        awk '$1 > 1 { s += $1 * $2 } END { printf "%.0f", s }')
    perl -e '
        my ($rec, $name, $candidates) = @ARGV;
        open(my $fh, "<", $rec) or die;
        my (%runs, @order);
        while (<$fh>) {
            my ($mode, $load, $wall, $user, $sys, $rchar, $rss) = split;
            next unless defined $rss;
            push @order, $mode unless $runs{$mode};
            push @{$runs{$mode}}, { load => $load, wall => $wall, work => $user + $sys, rchar => $rchar, rss => $rss };
        }
        sub median { my @v = sort { $a <=> $b } @_; return 0 unless @v; return @v % 2 ? $v[$#v / 2] : ($v[@v / 2 - 1] + $v[@v / 2]) / 2; }
        printf "  pinned to one core, medians of %d alternating pairs (load: 1-minute average at each run)\n",
            scalar(@{$runs{crc} || []});
        printf "  %-9s %8s %8s %8s %11s %8s %9s %9s %9s %s\n", "mode", "work s", "wall s", "jd work", "read MB",
            "peak MB", "work/jd", "read/jd", "read/cand", "load min-max";
        for my $mode (grep { !/^jdupes/ } @order) {
            my $k = $runs{$mode}; my $j = $runs{"jdupes-$mode"} or next;
            my $n = @$k < @$j ? @$k : @$j;
            my @ratio = map { $k->[$_]{work} / ($j->[$_]{work} || 1e-9) } 0 .. $n - 1;
            my @rratio = map { $k->[$_]{rchar} / ($j->[$_]{rchar} || 1) } 0 .. $n - 1;
            my @loads = sort { $a <=> $b } map { $_->{load} } @$k, @$j;
            printf "  %-9s %8.3f %8.3f %8.3f %11.1f %8.1f %9.2f %9.2f %9s %s-%s\n", $mode,
                median(map { $_->{work} } @$k), median(map { $_->{wall} } @$k), median(map { $_->{work} } @$j),
                median(map { $_->{rchar} } @$k) / 1e6, median(map { $_->{rss} } @$k) / 1024,
                median(@ratio), median(@rratio),
                $candidates > 0 ? sprintf("%.3f", median(map { $_->{rchar} } @$k) / $candidates) : "-",
                $loads[0], $loads[-1];
        }
        printf "  jdupes peak memory %.1f MB; candidates (files of a shared size) %.1f MB\n",
            median(map { $_->{rss} } @{$runs{"jdupes-crc"}}) / 1024, $candidates / 1e6;
    ' "$rec" "$name" "$candidates"
}

for name in $CORPORA; do
    build_corpus "$name"
done

for name in $CORPORA; do
    dir=$(corpus_dir "$name")
    echo
    echo "=== corpus $name: $dir ($(find "$dir" -xdev -type f 2>/dev/null | wc -l) files) ==="
    if [ "$PINNED_ONLY" = 1 ]; then
        pinned "$name" "$dir"
        continue
    fi
    json="$RESULTS/$name.json"
    # One warm-up run per command fills the page cache with what it reads.
    commands=(-n kestrine-crc "$CLI --algorithm crc $dir" -n kestrine-md5 "$CLI --algorithm md5 $dir"
        -n jdupes "jdupes -r -q $dir")
    rss_commands=("kestrine-crc:$CLI --algorithm crc" "kestrine-md5:$CLI --algorithm md5" "jdupes:jdupes -r -q")
    case " $PEERS " in
    *" fdupes "*)
        commands+=(-n fdupes "fdupes -r -q $dir")
        rss_commands+=("fdupes:fdupes -r -q")
        ;;
    esac
    # One warm-up run per command fills the page cache with what it reads.
    hyperfine -N --warmup 1 --runs "$RUNS" --ignore-failure --export-json "$json" --style basic \
        "${commands[@]}" >"$RESULTS/$name.hyperfine.txt"

    rss="$RESULTS/$name.rss"
    : >"$rss"
    for cmd in "${rss_commands[@]}"; do
        label=${cmd%%:*}
        # shellcheck disable=SC2086
        /usr/bin/time -f "$label %M" -o "$rss.tmp" ${cmd#*:} "$dir" >/dev/null 2>&1 || true
        cat "$rss.tmp" >>"$rss"
    done
    rm -f "$rss.tmp"

    # Where kestrine-cli's time goes: scan and matching (reads plus digests),
    # wall clock and processor time.
    for alg in crc md5; do
        KESTRINE_CLI_TIMES=1 "$CLI" --algorithm "$alg" "$dir" 2>&1 >/dev/null | sed "s/^kestrine-cli: times:/  $alg phases:/"
    done
    if [ "$PROFILE" = 1 ]; then
        bash "$REPO/bench/profile.sh" kestrine-crc "$CLI" --algorithm crc "$dir"
        bash "$REPO/bench/profile.sh" kestrine-md5 "$CLI" --algorithm md5 "$dir"
        bash "$REPO/bench/profile.sh" jdupes jdupes -r -q "$dir"
    fi

    perl -MJSON::PP -e '
        my ($json, $rss, $name) = @ARGV;
        local $/;
        open(my $fh, "<", $json) or die; my $data = decode_json(<$fh>); close $fh;
        open($fh, "<", $rss) or die; my %rss = map { split " " } split /\n/, <$fh>; close $fh;
        my %r = map { $_->{command} => $_ } @{$data->{results}};
        my $j = $r{jdupes}; my $f = $r{fdupes};
        my $fd = sub { $f ? sprintf("%9.2f", $_[0] / $f->{mean}) : sprintf("%9s", "-") };
        my $cpu = sub { $_[0]->{user} + $_[0]->{system} };
        printf "  %-13s %9s %7s %7s %7s %10s %9s %9s %9s %9s\n", "tool", "wall s", "+-", "user s", "sys s",
            "peak MB", "wall/jd", "cpu/jd", "mem/jd", "wall/fd";
        for my $t (qw(kestrine-crc kestrine-md5 jdupes fdupes)) {
            my $x = $r{$t} or next;
            printf "  %-13s %9.3f %7.3f %7.3f %7.3f %10.1f %9.2f %9.2f %9.2f %s\n", $t, $x->{mean},
                $x->{stddev} // 0, $x->{user}, $x->{system}, ($rss{$t} // 0) / 1024, $x->{mean} / $j->{mean},
                $cpu->($x) / ($cpu->($j) || 1e-9), ($rss{$t} // 0) / ($rss{jdupes} || 1), $fd->($x->{mean});
        }
        # The targets: on /usr the work done (user+sys) at most that of jdupes and the
        # wall time at most 0.6x on a quiet machine; photos at most the wall time of jdupes;
        # same-size different files at most twice it.
        my $verdict = sub { $_[0] <= $_[1] ? "met" : "MISSED" };
        for my $t (qw(kestrine-crc kestrine-md5)) {
            my $x = $r{$t} or next;
            my $wall = $x->{mean} / $j->{mean};
            my $work = $cpu->($x) / ($cpu->($j) || 1e-9);
            if ($name eq "usr") {
                printf "  target %s on /usr: work %.2fx jdupes (<= 0.90 pinned, see below: %s), wall %.2fx (<= 0.60 when quiet: %s)\n",
                    $t, $work, $verdict->($work, 0.9), $wall, $verdict->($wall, 0.6);
            } elsif ($name eq "photos") {
                printf "  target %s on photos: wall %.2fx jdupes (<= 1.00: %s)\n", $t, $wall, $verdict->($wall, 1.0);
            } elsif ($name eq "fixed") {
                printf "  target %s on fixed: wall %.2fx jdupes (<= 2.00: %s)\n", $t, $wall, $verdict->($wall, 2.0);
            } elsif ($name eq "sparse" || $name eq "bigmiddle" || $name eq "bigpairs") {
                my $limit = $name eq "bigpairs" ? 0.8 : 1.0;
                printf "  target %s on %s: wall %.2fx jdupes (<= %.2f: %s)\n", $t, $name, $wall, $limit,
                    $verdict->($wall, $limit);
            }
        }
    ' "$json" "$rss" "$name"
    pinned "$name" "$dir"
done
echo
echo "load after the runs: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine makes wall times noisy;"
echo "compare user+sys too). Raw results: $RESULTS"
