#!/usr/bin/env bash
# Builds Quindral and runs every test (unit, window and end-to-end) under CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --build build
cd build
ctest --output-on-failure --timeout 300 -j2

# The Windows build (tools/build-windows.sh): the 64-bit programs' tests under Wine, in a
# prefix of the build's own with a warm wineserver (CTest fixture "wine"), and the import
# tables of both builds' programs.
cd ..
bash tools/build-windows.sh
(cd build-windows && ctest --output-on-failure --timeout 600 -j2)
(cd build-windows-i686 && ctest --output-on-failure)
