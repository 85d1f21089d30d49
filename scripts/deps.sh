#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kestrine need.
# Quiet and quick when everything is already there.
set -euo pipefail

PACKAGES=(
    build-essential cmake pkg-config
    libwxgtk3.2-dev zlib1g-dev libssl-dev libglib2.0-dev libgtest-dev
    xvfb xauth gettext imagemagick locales desktop-file-utils dbus poppler-utils
    jdupes fdupes python3 bindfs xfsprogs
    clang-format
    appstream groff-base man-db x11-utils xdotool openbox wmctrl ccache
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The German translation is tested under a real German locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    if [ -f /etc/locale.gen ]; then
        $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
        $SUDO locale-gen >/dev/null
    fi
fi
