#!/usr/bin/env bash
# Builds Quindral and runs every test (unit, window, end-to-end and package) under CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --build build
# The release program too, before the tests start, so that its build does not compete
# with the timed ones; the package tests make the package from it.
bash tools/release.sh
cd build
ctest --output-on-failure --timeout 300 -j2

# The Windows build (tools/build-windows.sh): the 64-bit programs' tests under Wine, in a
# prefix of the build's own with a warm wineserver (CTest fixture "wine"), and the import
# tables of both builds' programs.
cd ..
bash tools/build-windows.sh
(cd build-windows && ctest --output-on-failure --timeout 600 -j2)
(cd build-windows-i686 && ctest --output-on-failure)
