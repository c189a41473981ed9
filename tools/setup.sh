#!/usr/bin/env bash
# Installs what Quindral needs on Debian 12 (as root), for the purposes named:
#   run      build and run the program (tools/run.sh, tools/release.sh), with the
#            virtual display the run command uses where there is no desktop
#   tests    the Linux tests (run's packages too); also configures the test build in build/
#   windows  the Windows build and its tests under Wine (tools/build-windows.sh)
#   bench    the benchmarks (tools/bench.sh; its Windows part also asks for windows)
# With no purpose, all of them (the test command). Packages already present are not
# fetched again. With --list it only prints the packages, one a line.
#   bash tools/setup.sh [--list] [run] [tests] [windows] [bench]
set -euo pipefail
cd "$(dirname "$0")/.."

# One list a purpose; a purpose that builds the program takes build's list too.
build=(build-essential cmake ninja-build pkg-config python3)
run=(
    qt6-base-dev libgl-dev libx11-dev libx11-6 libxcb1-dev fonts-ipafont-gothic file
    xvfb xauth xdotool xclip imagemagick x11-utils
)
tests=(
    libgtest-dev libgmock-dev
    desktop-file-utils appstream icewm libfaketime python3-xlib
    clang clang-format libclang-rt-14-dev
    ntfs-3g attr
    lintian systemd
)
windows=(
    wine wine64 g++-mingw-w64-x86-64 g++-mingw-w64-i686 nsis zip locales
    libgtest-dev libgmock-dev
    xvfb xauth xdotool xclip libfaketime imagemagick x11-utils tmux
)
bench=(libbenchmark-dev time)

list_only=
if [ "${1-}" = --list ]; then
    list_only=1
    shift
fi
purposes=("$@")
((${#purposes[@]})) || purposes=(run tests windows bench)
packages=("${build[@]}")
for purpose in "${purposes[@]}"; do
    case $purpose in
        run) packages+=("${run[@]}") ;;
        tests) packages+=("${run[@]}" "${tests[@]}") ;;
        bench) packages+=("${run[@]}" "${bench[@]}") ;;
        windows) packages+=("${windows[@]}") ;;
        *)
            echo "usage: setup.sh [--list] [run] [tests] [windows] [bench]" >&2
            exit 2
            ;;
    esac
done
wants() {
    local p
    for p in "${purposes[@]}"; do [ "$p" = "$1" ] && return 0; done
    return 1
}

mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
if [ -n "$list_only" ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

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
if wants windows && ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing locale ja_JP.UTF-8 (run as root to generate it)" >&2
        exit 1
    fi
    sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' >>/etc/locale.gen
    locale-gen
fi

if wants tests; then
    cmake -S . -B build -G Ninja \
        -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
        -DQUINDRAL_WERROR=ON \
        -DQUINDRAL_SANITIZE=ON >/dev/null
fi
