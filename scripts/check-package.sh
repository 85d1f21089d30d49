#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it as a packager
# would, without installing it:
#   - lintian reports no error and no warning, and none of its hardening notes;
#   - the licence, the changelog and both manual pages are where Debian wants
#     them, compressed as it wants them, and the pages render without warnings;
#   - appstreamcli accepts the installed metadata tree (metainfo and the
#     desktop entry it links), and desktop-file-validate the desktop entry;
#   - both programs are built with the hardening flags (read-only relocations
#     bound at start-up, fortified libc calls, stack protector).
# Installs lintian with apt-get when it is missing (root or sudo needed then).
set -euo pipefail
cd "$(dirname "$0")/.."
PKG_DIR=${PKG_DIR:-$(pwd)/build-package}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

step() { printf '== %s\n' "$*"; }
failures=0
fail() {
    printf 'FAILED: %s\n' "$*" >&2
    failures=$((failures + 1))
}

if ! command -v lintian >/dev/null; then
    step "install lintian"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends lintian >/dev/null
fi

step "build the package"
DEB=$(PKG_DIR="$PKG_DIR" bash scripts/package.sh | tail -n1)
echo "   $DEB"

step "lintian $(lintian --version | awk '{print $2}')"
# Informational tags are shown too; the hardening ones count as failures.
# Overrides (a tag that does not apply outside Debian's archive) are listed
# with an O: line, so that they stay visible.
report=$(lintian --display-info --show-overrides --fail-on none "$DEB" 2>&1 | grep -v '^running with root privileges' || true)
[ -z "$report" ] || printf '%s\n' "$report"
if printf '%s\n' "$report" | grep -qE '^[EW]: '; then
    fail "lintian reports errors or warnings"
fi
if printf '%s\n' "$report" | grep -qE '^[EWI]: .* hardening-'; then
    fail "lintian reports missing hardening"
fi
echo "   $(printf '%s\n' "$report" | grep -cE '^E: ') errors, $(printf '%s\n' "$report" | grep -cE '^W: ') warnings"

step "contents"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$DEB" "$tree"
for f in usr/share/doc/kestrine/copyright usr/share/doc/kestrine/changelog.Debian.gz \
         usr/share/man/man1/kestrine.1.gz usr/share/man/man1/kestrine-cli.1.gz \
         usr/share/metainfo/org.example.kestrine.metainfo.xml usr/share/applications/kestrine.desktop; do
    [ -f "$tree/$f" ] && echo "   /$f" || fail "missing /$f"
done
grep -q '^License: Expat' "$tree/usr/share/doc/kestrine/copyright" || fail "the copyright file names no licence"
for page in kestrine kestrine-cli; do
    warnings=$(man --warnings -E UTF-8 -l "$tree/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about the packaged $page(1): $warnings"
done

step "metadata"
appstreamcli validate-tree --no-net "$tree" || fail "appstreamcli rejects the installed tree"
out=$(desktop-file-validate "$tree/usr/share/applications/kestrine.desktop" 2>&1) && [ -z "$out" ] ||
    fail "desktop-file-validate: $out"

step "hardening"
for program in kestrine kestrine-cli; do
    bin=$tree/usr/bin/$program
    dynamic=$(readelf -dW "$bin")
    segments=$(readelf -lW "$bin")
    symbols=$(readelf -W --dyn-syms "$bin")
    grep -qE 'BIND_NOW|FLAGS.*NOW' <<<"$dynamic" || fail "$program is not linked with -z now"
    grep -q GNU_RELRO <<<"$segments" || fail "$program has no read-only relocations"
    grep -q '__[a-z_]*_chk@' <<<"$symbols" || fail "$program calls no fortified functions"
    grep -q '__stack_chk_fail@' <<<"$symbols" || fail "$program has no stack protector"
    echo "   $program: $(grep -o '__[a-z_]*_chk@' <<<"$symbols" | sort -u | tr -d @ | tr '\n' ' ')"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures package check(s) failed" >&2
    exit 1
fi
step "the package passed every check"
