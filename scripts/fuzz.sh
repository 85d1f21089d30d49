#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang under ASan+UBSan (in
# build-fuzz/, or $FUZZ_BUILD_DIR) and runs each for the given time, one after
# another. New inputs collect in build-fuzz/fuzz-corpus/HARNESS (the seeds in
# tests/fuzz/corpus are only read); a crash leaves its input in
# build-fuzz/fuzz-artifacts/HARNESS/ and makes the script fail. The last lines
# are one summary line per harness: runs, seconds, result.
# Usage: scripts/fuzz.sh [SECONDS_EACH] [HARNESS...]   (default: 60, all)
set -euo pipefail
cd "$(dirname "$0")/.."
EACH=${1:-60}
shift || true
HARNESSES=("$@")
[ ${#HARNESSES[@]} -gt 0 ] || HARNESSES=(rules settings clioptions csvdates outputs)
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}

bash scripts/deps.sh
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev >/dev/null
fi

CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKESTRINE_FUZZ=ON -DKESTRINE_SANITIZE=ON >/dev/null
targets=()
for h in "${HARNESSES[@]}"; do targets+=(--target "fuzz_$h"); done
cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LC_ALL=C.UTF-8
summary=()
status=0
for h in "${HARNESSES[@]}"; do
    work="$BUILD_DIR/fuzz-corpus/$h"
    artifacts="$BUILD_DIR/fuzz-artifacts/$h/"
    log="$BUILD_DIR/fuzz-$h.log"
    mkdir -p "$work" "$artifacts"
    start=$(date +%s)
    result=ok
    if ! "$BUILD_DIR/tests/fuzz_$h" -max_total_time="$EACH" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$artifacts" "$work" "tests/fuzz/corpus/$h" >"$log" 2>&1; then
        result="FINDING (see $log and $artifacts)"
        status=1
    fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    summary+=("$h: ${runs:-?} runs in $(($(date +%s) - start)) s, corpus $(ls "$work" | wc -l) inputs: $result")
done
printf '%s\n' "${summary[@]}"
exit $status
