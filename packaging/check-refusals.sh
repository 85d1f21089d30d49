#!/usr/bin/env bash
# cpack refuses the Debian packages of a wrongly set up tree, before it builds
# or installs anything, and names the one reason: each case below breaks one
# setting and leaves the others right.
# Usage: check-refusals.sh BUILD_DIR (a configured tree holding CPackConfig.cmake)
set -uo pipefail
config=$1/CPackConfig.cmake
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() {
    printf 'FAIL: %s\n' "$*"
    failures=$((failures + 1))
}

good=(-D CPACK_KESTRINE_CONFIGURED_PREFIX=/usr -D CPACK_PACKAGING_INSTALL_PREFIX=/usr
      -D "CPACK_KESTRINE_INSTALL_COMPONENTS=cli;window"
      -D "CPACK_DEBIAN_PACKAGE_MAINTAINER=Ann Example <ann@mail.test>")
# case | setting that is wrong | what the refusal must say
cases=(
    "configured for /usr/local|CPACK_KESTRINE_CONFIGURED_PREFIX=/usr/local|configured for /usr/local, not /usr"
    "packed for /opt|CPACK_PACKAGING_INSTALL_PREFIX=/opt|install under '/opt', not /usr"
    "packed with no prefix|CPACK_PACKAGING_INSTALL_PREFIX=|install under '', not /usr"
    "a file in no package|CPACK_KESTRINE_INSTALL_COMPONENTS=cli;window;Unspecified|components no package holds (Unspecified)"
    "no maintainer|CPACK_DEBIAN_PACKAGE_MAINTAINER=|no maintainer"
    "a maintainer without address|CPACK_DEBIAN_PACKAGE_MAINTAINER=Ann Example|no maintainer"
    "an address without a name|CPACK_DEBIAN_PACKAGE_MAINTAINER=<ann@mail.test>|no maintainer"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name setting expected <<<"$case"
    report=$(cpack -G DEB --config "$config" -B "$out" "${good[@]}" -D "$setting" 2>&1)
    rc=$?
    reasons=$(grep -c '^    [a-z]' <<<"$report")
    if [ "$rc" -eq 0 ]; then
        fail "$name: cpack built the packages"
    elif ! grep -qF "Refusing to build the Debian packages" <<<"$report" || ! grep -qF -- "$expected" <<<"$report"; then
        fail "$name: the refusal does not say '$expected': $report"
    elif [ "$reasons" -ne 1 ]; then
        fail "$name: $reasons reasons given, expected one: $report"
    elif [ -n "$(ls -A "$out")" ]; then
        fail "$name: cpack wrote $(ls -A "$out") before refusing"
    else
        echo "ok: $name"
    fi
done

# The tree itself: a development build (prefix /usr/local) cannot be packed.
prefix=$(sed -n 's/^set(CPACK_KESTRINE_CONFIGURED_PREFIX "\(.*\)")$/\1/p' "$config")
if [ "$prefix" != /usr ]; then
    report=$(cpack -G DEB --config "$config" -B "$out" 2>&1)
    if [ $? -eq 0 ] || ! grep -qF "configured for $prefix, not /usr" <<<"$report"; then
        fail "the tree configured for $prefix was packed: $report"
    else
        echo "ok: this tree, configured for $prefix, is refused"
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures refusal check(s) failed"
    exit 1
fi
