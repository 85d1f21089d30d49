#!/usr/bin/env bash
# Builds the Debian package: a release tree installing under /usr in
# build-package/ (or $PKG_DIR), packed by CPack. Prints the .deb's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
PKG_DIR=${PKG_DIR:-$(pwd)/build-package}

bash scripts/deps.sh
cmake -S . -B "$PKG_DIR" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DKESTRINE_BUILD_TESTS=OFF >/dev/null
cmake --build "$PKG_DIR" -j"${JOBS:-2}" >/dev/null
rm -f "$PKG_DIR"/kestrine_*.deb
(cd "$PKG_DIR" && cpack -G DEB >/dev/null)
ls "$PKG_DIR"/kestrine_*.deb
