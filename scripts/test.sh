#!/usr/bin/env bash
# Builds Kestrine and runs every test: the console tests directly, the GUI tests
# under xvfb-run. ctest's summary is the last thing printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd "${BUILD_DIR:-build}"
exec ctest --output-on-failure -j"$(nproc)" "$@"
