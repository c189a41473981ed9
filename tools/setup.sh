#!/usr/bin/env bash
# Installs what building, running and testing Quindral needs on Debian 12 (as root),
# then configures the build folder. Packages already present are not fetched again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libgl-dev libx11-dev libxcb1-dev
    fonts-ipafont-gothic
    desktop-file-utils appstream icewm file
    xvfb xauth xdotool xclip faketime imagemagick x11-utils libx11-6 python3 python3-xlib
    clang clang-format libclang-rt-14-dev time
    wine wine64 g++-mingw-w64-x86-64 g++-mingw-w64-i686 nsis zip locales
    ntfs-3g attr
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine takes code page 932 from the Unix locale, so ja_JP.UTF-8 must exist.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing locale ja_JP.UTF-8 (run as root to generate it)" >&2
        exit 1
    fi
    sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' >>/etc/locale.gen
    locale-gen
fi

cmake -S . -B build -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DQUINDRAL_WERROR=ON \
    -DQUINDRAL_SANITIZE=ON >/dev/null
