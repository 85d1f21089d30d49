#!/usr/bin/env bash
# Builds everything but the window's own tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (or $BUILD_DIR) and runs the
# console, command-line and fuzz-replay tests there: a memory or undefined-
# behaviour fault fails the run. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-asan}
bash scripts/deps.sh
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRINE_SANITIZE=ON >/dev/null
targets=(kestrine_tests kestrine-cli kestrine_cli_tests)
for harness in $(sed -n 's/^set(FUZZ_HARNESSES \(.*\))$/\1/p' tests/fuzz.cmake); do
    targets+=("fuzzreplay_$harness")
done
cmake --build "$BUILD_DIR" -j"$(nproc)" --target "${targets[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$BUILD_DIR"
# What needs the window's tests or the program itself is not built here.
exec ctest --output-on-failure -j"$(nproc)" \
    -E '^(gui|app_|install|package|kestrine_gui_tests|fileops_trash_gui|fileops_readonly_folder|manpages)' "$@"
