#!/usr/bin/env bash
# Builds the two Debian packages: a release tree installing under /usr in
# build-package/ (or $PKG_DIR), packed by CPack into kestrine-cli (the command
# line) and kestrine (the window). Prints the paths of both, kestrine-cli's
# first, the window's last. The packages name as their maintainer DEBFULLNAME
# and DEBEMAIL, else git's user.name and user.email (packaging/CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
PKG_DIR=${PKG_DIR:-$(pwd)/build-package}

bash scripts/deps.sh
cmake -S . -B "$PKG_DIR" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DKESTRINE_BUILD_TESTS=OFF >/dev/null
cmake --build "$PKG_DIR" -j"${JOBS:-2}" >/dev/null
rm -f "$PKG_DIR"/kestrine_*.deb "$PKG_DIR"/kestrine-cli_*.deb
(cd "$PKG_DIR" && cpack -G DEB >/dev/null)
ls "$PKG_DIR"/kestrine-cli_*.deb
ls "$PKG_DIR"/kestrine_*.deb
