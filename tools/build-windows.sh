#!/usr/bin/env bash
# Builds Quindral for Windows with Debian's MinGW-w64, everything linked statically and
# warnings as errors:
#   build-windows/       64-bit (x86_64); its programs and tests run here under Wine
#   build-windows-i686/  32-bit (i686), the system's own platform; built and checked only,
#                        as this machine's Wine runs no 32-bit program
# and then, from both programs, what Windows users download (packaging/windows/):
#   build-windows/quindral-<version>-windows.zip     both programs and the read-me
#   build-windows/quindral-<version>-setup-x64.exe   the installer of the 64-bit program
# Arguments go to both builds (for example --target platform_rtl_tests); then the zip and the
# installer are not made, as the programs may not be.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh windows
for arch in x86_64 i686; do
    folder=build-windows
    [ "$arch" = i686 ] && folder=build-windows-i686
    cmake -S . -B "$folder" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-w64-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DQUINDRAL_WERROR=ON -DQUINDRAL_BENCH=ON >/dev/null
    cmake --build "$folder" "$@"
done
if [ $# -eq 0 ]; then
    cmake --build build-windows --target windows_package
fi
