#!/usr/bin/env bash
# Installs the Debian 12 packages Kestrova needs to build, run and test, when any is missing.
# Later features add their packages to this one list.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-multimedia-dev libgl-dev
    nlohmann-json3-dev
    liblua5.3-0 libdds0 wkhtmltopdf
    libcurl4-openssl-dev libxcb1-dev libxcb-xtest0-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth poppler-utils
    xdg-utils
    clang libclang-rt-14-dev
    dpkg-dev xdg-utils gstreamer1.0-plugins-base gstreamer1.0-plugins-good fonts-dejavu-core
    python3 openssl
    pulseaudio pulseaudio-utils dbus libgstreamer1.0-dev
    lintian appstream desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
