#!/usr/bin/env bash
# Checks the package's metadata without building the package:
#   - appstreamcli accepts the AppStream metainfo (pedantic, no network);
#   - desktop-file-validate accepts the desktop entry without a word;
#   - the newest release of the metainfo and of the Debian changelog is the
#     version being built, so a version bump cannot forget either;
#   - no file of the packaging names a placeholder (example.org) address.
# Usage: check-metadata.sh PACKAGING_DIR VERSION DEBIAN_REVISION
set -uo pipefail
dir=$1
version=$2
revision=$3
failures=0
fail() {
    printf 'FAIL: %s\n' "$*"
    failures=$((failures + 1))
}

metainfo=$dir/com.velmora.kestrine.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli rejects $metainfo"

out=$(desktop-file-validate "$dir/kestrine.desktop" 2>&1)
rc=$?
[ "$rc" -eq 0 ] && [ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx 'Exec=kestrine %F' "$dir/kestrine.desktop" || fail "the desktop entry does not pass folders (%F)"

newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "newest AppStream release is '$newest', the version is $version"
top=$(head -n1 "$dir/debian/changelog.in" | sed -n 's/^kestrine (\([^)]*\)).*/\1/p')
[ "$top" = "$version-$revision" ] || fail "newest changelog entry is '$top', the package is $version-$revision"

# No placeholder address: a field without a real value is left out instead.
placeholders=$(grep -rlE --exclude='check-*.sh' 'example\.(org|com|net)|org\.example' "$dir")
[ -z "$placeholders" ] || fail "placeholder addresses in $(echo $placeholders)"

if [ "$failures" -ne 0 ]; then
    echo "$failures metadata check(s) failed"
    exit 1
fi
echo "metainfo, desktop entry and changelog agree with version $version-$revision"
