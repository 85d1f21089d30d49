#!/usr/bin/env bash
# Builds the Debian packages, installs both on this machine with apt-get, and
# checks the installed programs: desktop entry valid, help book, catalog and icons in
# place, kestrine-cli answering from PATH, and kestrine starting under a private
# X server (a screenshot is left in the package build folder).
# Needs root (or sudo). Set KEEP_INSTALLED=1 to leave the packages installed.
# scripts/check-package.sh checks the packages themselves, and installs
# kestrine-cli alone first.
set -euo pipefail
cd "$(dirname "$0")/.."
SRC=$(pwd)
PKG_DIR=${PKG_DIR:-$SRC/build-package}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

step() { printf '== %s\n' "$*"; }
fail() { printf 'FAILED: %s\n' "$*" >&2; exit 1; }

step "build the packages (scripts/package.sh)"
mapfile -t DEBS < <(PKG_DIR="$PKG_DIR" bash scripts/package.sh)
for deb in "${DEBS[@]}"; do
    dpkg-deb -f "$deb" Package Version Architecture Depends Recommends
done
dpkg-deb -f "${DEBS[-1]}" Depends | grep -q 'libwxgtk3.2' || fail "the window's package does not declare the toolkit"

step "install both with apt-get"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${DEBS[@]}" >/dev/null
for p in kestrine-cli kestrine; do
    [ "$(dpkg-query -W -f='${Status}' $p)" = "install ok installed" ] || fail "$p is not installed"
done

step "installed files"
for f in /usr/bin/kestrine /usr/bin/kestrine-cli /usr/share/kestrine/Kinscope.htb \
         /usr/share/applications/kestrine.desktop /usr/share/metainfo/com.velmora.kestrine.metainfo.xml \
         /usr/share/man/man1/kestrine.1.gz /usr/share/man/man1/kestrine-cli.1.gz \
         /usr/share/doc/kestrine/copyright /usr/share/doc/kestrine/changelog.Debian.gz /usr/share/doc/kestrine/NEWS.gz \
         /usr/share/doc/kestrine-cli/copyright /usr/share/doc/kestrine-cli/NEWS.gz \
         /usr/share/icons/hicolor/48x48/apps/kestrine.png /usr/share/icons/hicolor/256x256/apps/kestrine.png \
         /usr/share/icons/hicolor/scalable/apps/kestrine.svg; do
    [ -f "$f" ] || fail "missing $f"
    echo "   $f"
done
if [ -d "$SRC/po" ]; then
    f=/usr/share/locale/de/LC_MESSAGES/vmlang.mo
    [ -f "$f" ] || fail "missing $f"
    echo "   $f"
fi
desktop-file-validate /usr/share/applications/kestrine.desktop || fail "desktop entry not valid"
echo "   desktop entry valid"
for page in kestrine kestrine-cli; do
    [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || fail "man does not find $page(1)"
done
echo "   man finds both pages"

step "kestrine-cli from PATH"
( cd / && env -i PATH=/usr/local/bin:/usr/bin:/bin kestrine-cli --version ) || fail "kestrine-cli --version"

step "start the installed program under Xvfb"
HOME_DIR=$(mktemp -d)
SHOT="$PKG_DIR/installed-kestrine.png"
rm -f "$SHOT"
cat > "$HOME_DIR/run.sh" <<'RUN'
#!/bin/sh
cd /
kestrine &
pid=$!
sleep 4
kill -0 "$pid" 2>/dev/null || { echo "kestrine exited early"; exit 1; }
import -window root "$1"
kill -TERM "$pid"
wait "$pid"
RUN
env -i PATH=/usr/bin:/bin HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" LANG=C.UTF-8 NO_AT_BRIDGE=1 \
    xvfb-run -a -s "-screen 0 1024x768x24" sh "$HOME_DIR/run.sh" "$SHOT" || fail "the installed program did not run"
[ -s "$SHOT" ] || fail "no screenshot"
[ -f "$HOME_DIR/.config/Kestrine.cfg" ] || fail "the program wrote no settings file on exit"
echo "   screenshot: $SHOT"
# The installed catalog is found from the installed program's locale folder.
SHOT_DE="$PKG_DIR/installed-kestrine-de.png"
env -i PATH=/usr/bin:/bin HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" LANG=de_DE.UTF-8 NO_AT_BRIDGE=1 \
    xvfb-run -a -s "-screen 0 1024x768x24" sh "$HOME_DIR/run.sh" "$SHOT_DE" || fail "the installed program did not run in German"
echo "   screenshot in German: $SHOT_DE"
rm -rf "$HOME_DIR"

if [ "${KEEP_INSTALLED:-0}" != 1 ]; then
    step "remove the packages again"
    $SUDO apt-get -o DPkg::Lock::Timeout=600 remove -y -qq kestrine kestrine-cli >/dev/null
fi
step "all installation checks passed"
