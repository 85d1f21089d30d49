#!/usr/bin/env bash
# Builds the two Debian packages (scripts/package.sh) and checks them as a
# packager would, then installs and removes them with apt on this machine:
#   - lintian -I -E --pedantic reports no tag on either package (an override,
#     should one be added, is listed with an O: line, so that it stays visible);
#   - kestrine-cli depends on no GTK library; the window recommends
#     kestrine-cli, wx3.2-i18n and xdg-utils; no package has a Homepage;
#   - each package holds its own files: the command line and its manual page,
#     or the window and the rest; licence, upstream NEWS and changelog in both,
#     compressed as Debian wants them, and the pages render without warnings;
#   - appstreamcli accepts the installed metadata tree (metainfo and the
#     desktop entry it links), and desktop-file-validate the desktop entry;
#   - both programs are built with the hardening flags (read-only relocations
#     bound at start-up, fortified libc calls, stack protector);
#   - apt-get installs kestrine-cli alone (no GTK in its dependency closure,
#     the installed command answers and finds a duplicate), then the window
#     (without recommends: no download), and purges both, leaving no file of
#     theirs behind.
# Needs no display. Runs apt-get as root or through sudo; installs lintian when
# it is missing. Packages kestrine and kestrine-cli installed before are purged.
set -euo pipefail
cd "$(dirname "$0")/.."
PKG_DIR=${PKG_DIR:-$(pwd)/build-package}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
APT=($SUDO apt-get -o DPkg::Lock::Timeout=600 -y -qq)

step() { printf '== %s\n' "$*"; }
failures=0
fail() {
    printf 'FAILED: %s\n' "$*" >&2
    failures=$((failures + 1))
}

if ! command -v lintian >/dev/null; then
    step "install lintian"
    $SUDO apt-get update -qq
    "${APT[@]}" install --no-install-recommends lintian >/dev/null
fi

step "build the packages"
mapfile -t DEBS < <(PKG_DIR="$PKG_DIR" bash scripts/package.sh)
[ "${#DEBS[@]}" -eq 2 ] || { fail "scripts/package.sh gave ${#DEBS[@]} packages: ${DEBS[*]}"; exit 1; }
CLI_DEB=${DEBS[0]}
WINDOW_DEB=${DEBS[1]}
for deb in "${DEBS[@]}"; do
    echo "   $deb"
    dpkg-deb -f "$deb" Package Version Maintainer Depends Recommends Breaks Replaces | sed 's/^/     /'
done

step "control fields"
[ "$(dpkg-deb -f "$CLI_DEB" Package)" = kestrine-cli ] || fail "the first package is not kestrine-cli"
[ "$(dpkg-deb -f "$WINDOW_DEB" Package)" = kestrine ] || fail "the last package is not kestrine"
cli_depends=$(dpkg-deb -f "$CLI_DEB" Depends)
grep -q 'libwxbase3.2' <<<"$cli_depends" || fail "kestrine-cli does not declare wxBase"
! grep -qi 'gtk' <<<"$cli_depends" || fail "kestrine-cli depends on GTK: $cli_depends"
grep -q 'libwxgtk3.2' <<<"$(dpkg-deb -f "$WINDOW_DEB" Depends)" || fail "kestrine does not declare the toolkit"
recommends=$(dpkg-deb -f "$WINDOW_DEB" Recommends)
for p in kestrine-cli wx3.2-i18n xdg-utils; do
    grep -qw -- "$p" <<<"$recommends" || fail "kestrine does not recommend $p"
done
for deb in "${DEBS[@]}"; do
    [ -z "$(dpkg-deb -f "$deb" Homepage)" ] || fail "$(basename "$deb") has a Homepage field"
done
echo "   kestrine-cli depends on no GTK; kestrine recommends $recommends"

step "lintian $(lintian --version | awk '{print $2}') -I -E --pedantic"
report=$(lintian -I -E --pedantic --show-overrides --fail-on none "${DEBS[@]}" 2>&1 |
         grep -v '^running with root privileges' || true)
[ -z "$report" ] || printf '%s\n' "$report"
tags=$(grep -E '^[A-Z]: ' <<<"$report" | grep -vE '^[ON]: ' || true)
[ -z "$tags" ] || fail "lintian reports $(wc -l <<<"$tags") tag(s)"
echo "   $(grep -c . <<<"$tags") tags, $(grep -c '^O: ' <<<"$report") overridden"

step "contents"
tree=$(mktemp -d)
# A check that stops half-way leaves the machine as it found it.
touched=0
cleanup() {
    rm -rf "$tree"
    if [ "$touched" = 1 ]; then
        for p in kestrine kestrine-cli; do
            ! present "$p" || "${APT[@]}" purge "$p" >/dev/null 2>&1 || true
        done
    fi
}
trap cleanup EXIT
mkdir "$tree/cli" "$tree/window"
dpkg-deb -x "$CLI_DEB" "$tree/cli"
dpkg-deb -x "$WINDOW_DEB" "$tree/window"
files() { (cd "$1" && find . ! -type d | sed 's/^\.//' | sort); }
shared=$(comm -12 <(files "$tree/cli") <(files "$tree/window"))
[ -z "$shared" ] || fail "both packages hold $shared"
check_files() {
    local root=$1 f
    shift
    for f in "$@"; do
        [ -f "$root/$f" ] && echo "   /$f" || fail "missing /$f"
    done
}
check_files "$tree/cli" usr/bin/kestrine-cli usr/share/man/man1/kestrine-cli.1.gz \
    usr/share/doc/kestrine-cli/copyright usr/share/doc/kestrine-cli/changelog.Debian.gz \
    usr/share/doc/kestrine-cli/NEWS.gz
check_files "$tree/window" usr/bin/kestrine usr/share/man/man1/kestrine.1.gz usr/share/kestrine/Kinscope.htb \
    usr/share/doc/kestrine/copyright usr/share/doc/kestrine/changelog.Debian.gz usr/share/doc/kestrine/NEWS.gz \
    usr/share/metainfo/com.velmora.kestrine.metainfo.xml usr/share/applications/kestrine.desktop
[ "$(files "$tree/cli" | grep -c '^/usr/bin/')" -eq 1 ] || fail "kestrine-cli holds more than one program"
for package in kestrine kestrine-cli; do
    [ "$package" = kestrine ] && root=$tree/window || root=$tree/cli
    grep -q '^License: Expat' "$root/usr/share/doc/$package/copyright" || fail "$package: the copyright names no licence"
    cmp -s <(zcat "$root/usr/share/doc/$package/NEWS.gz") NEWS || fail "$package: NEWS.gz is not the upstream NEWS"
    warnings=$(man --warnings -E UTF-8 -l "$root/usr/share/man/man1/$package.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about the packaged $package(1): $warnings"
done

step "metadata"
appstreamcli validate-tree --no-net "$tree/window" || fail "appstreamcli rejects the installed tree"
out=$(desktop-file-validate "$tree/window/usr/share/applications/kestrine.desktop" 2>&1) && [ -z "$out" ] ||
    fail "desktop-file-validate: $out"

step "hardening"
for bin in "$tree/window/usr/bin/kestrine" "$tree/cli/usr/bin/kestrine-cli"; do
    program=$(basename "$bin")
    dynamic=$(readelf -dW "$bin")
    segments=$(readelf -lW "$bin")
    symbols=$(readelf -W --dyn-syms "$bin")
    grep -qE 'BIND_NOW|FLAGS.*NOW' <<<"$dynamic" || fail "$program is not linked with -z now"
    grep -q GNU_RELRO <<<"$segments" || fail "$program has no read-only relocations"
    grep -q '__[a-z_]*_chk@' <<<"$symbols" || fail "$program calls no fortified functions"
    grep -q '__stack_chk_fail@' <<<"$symbols" || fail "$program has no stack protector"
    echo "   $program: $(grep -o '__[a-z_]*_chk@' <<<"$symbols" | sort -u | tr -d @ | tr '\n' ' ')"
done

# The packages in a package's dependency closure (alternatives and virtual
# packages' providers counted as apt-cache lists them), itself included.
closure() {
    apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
        --no-replaces --no-enhances "$1" | grep -v '^[ <]' | sort -u
}
installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]; }
# Installed, or removed with its configuration left: anything but purged.
present() {
    local status
    status=$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) || return 1
    [ "${status##* }" != not-installed ]
}

step "install with apt-get: kestrine-cli alone"
for p in kestrine kestrine-cli; do
    if present "$p"; then
        echo "   $p was installed before: purging it"
        "${APT[@]}" purge "$p" >/dev/null
    fi
done
touched=1
"${APT[@]}" install --no-install-recommends "$CLI_DEB" >/dev/null
installed kestrine-cli || fail "kestrine-cli is not installed"
! installed kestrine || fail "installing kestrine-cli installed the window"
[ ! -e /usr/bin/kestrine ] || fail "/usr/bin/kestrine exists with kestrine-cli alone"
echo "   Depends: $(dpkg-query -W -f='${Depends}' kestrine-cli)"
cli_closure=$(closure kestrine-cli)
echo "   dependency closure: $(wc -l <<<"$cli_closure") packages"
gtk=$(grep -iE 'gtk|libx11|wayland' <<<"$cli_closure" | tr '\n' ' ' || true)
[ -z "$gtk" ] || fail "kestrine-cli's dependency closure holds $gtk"
needed=$(readelf -dW /usr/bin/kestrine-cli | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
echo "   links: $needed"
! grep -qE 'libwx_gtk|libgtk|libgdk' <<<"$needed" || fail "the installed kestrine-cli links GTK"
( cd / && env -i PATH=/usr/bin:/bin kestrine-cli --version ) || fail "kestrine-cli --version"
work=$(mktemp -d)
printf 'same bytes\n' >"$work/a"
printf 'same bytes\n' >"$work/b"
printf 'other bytes\n' >"$work/c"
found=$(cd "$work" && env -i PATH=/usr/bin:/bin kestrine-cli . 2>&1) || fail "the installed kestrine-cli failed: $found"
[ "$found" = "$(printf './a\n./b')" ] || fail "the installed kestrine-cli found: $found"
rm -rf "$work"
echo "   the installed kestrine-cli finds the one pair of duplicates"

step "install with apt-get: kestrine"
"${APT[@]}" install --no-install-recommends "$WINDOW_DEB" >/dev/null
installed kestrine || fail "kestrine is not installed"
echo "   Recommends: $(dpkg-query -W -f='${Recommends}' kestrine)"
echo "   dependency closure: $(closure kestrine | wc -l) packages"
for f in /usr/bin/kestrine /usr/share/kestrine/Kinscope.htb /usr/share/locale/de/LC_MESSAGES/vmlang.mo \
         /usr/share/applications/kestrine.desktop /usr/share/metainfo/com.velmora.kestrine.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/kestrine.svg /usr/share/doc/kestrine/NEWS.gz; do
    [ -f "$f" ] || fail "missing $f"
done
version=$(cd / && env -i PATH=/usr/bin:/bin kestrine --version 2>&1) || fail "kestrine --version: $version"
echo "   $(head -n1 <<<"$version")"

step "remove both with apt-get purge"
"${APT[@]}" purge kestrine kestrine-cli >/dev/null
for p in kestrine kestrine-cli; do
    ! present "$p" || fail "$p is not purged: $(dpkg-query -W -f='${Status}' "$p")"
done
left=""
for part in cli window; do
    while IFS= read -r f; do
        [ -e "$f" ] || [ -L "$f" ] && left+=" $f"
    done < <(files "$tree/$part")
done
for d in /usr/share/doc/kestrine /usr/share/doc/kestrine-cli /usr/share/kestrine; do
    [ ! -e "$d" ] || left+=" $d"
done
[ -z "$left" ] || fail "left behind after the purge:$left"
echo "   no file of either package is left"

if [ "$failures" -ne 0 ]; then
    echo "$failures package check(s) failed" >&2
    exit 1
fi
step "the packages passed every check"
