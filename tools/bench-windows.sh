#!/usr/bin/env bash
# The Windows host's figures under Wine (bench/win32): the scan of 4998 entries against a
# bare FindFirstFileW loop over the same folders, and the snapshot files against a bare
# copy (and read) of the same bytes, as ratios measured in one run; then the snapshot
# file's read and the comparison at larger sizes, no change and all added, against a bare
# read of both listings (bench/win32/WinBench.cpp).
#   bash tools/bench-windows.sh [rounds] [sizes]
#   (default 9 rounds, the median shown; sizes 4998,20000,200000,999998 entries)
# The drive A: (2000 entries in A:\Windows, 2998 in A:\Windows\System, "." and ".."
# included) is made here, in a prefix of its own (build-windows/bench-prefix, made once).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh windows
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DQUINDRAL_WERROR=ON -DQUINDRAL_BENCH=ON >/dev/null
cmake --build build-windows --target quindral_bench_win32

tmp=$(mktemp -d /tmp/quindral-bench-windows-XXXXXX)
# shellcheck source=tools/lib/wine-env.sh
source tools/lib/wine-env.sh
wine_env_init "$PWD/build-windows/bench-prefix"
cleanup() {
    wine_env_server_stop
    rm -f "$WINEPREFIX/dosdevices/a:"
    rm -rf "$tmp"
}
trap cleanup EXIT

python3 tools/lib/bench_drive.py "$tmp/drive_a" 2000 2998
ln -sfn "$tmp/drive_a" "$WINEPREFIX/dosdevices/a:"
wine_env_server_start
"$WINE64" build-windows/bench/win32/quindral_bench_win32.exe "$@"
