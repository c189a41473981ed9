#!/usr/bin/env bash
# Builds Quindral and runs every test under CTest, in three parts:
#   linux    the Linux build's tests (unit, window, end-to-end and package), in build/
#   windows  the 64-bit Windows build's tests under Wine, in build-windows/, in a prefix of
#            the build's own with a warm wineserver (CTest fixture "wine")
#   imports  the 32-bit Windows build's import tables, in build-windows-i686/
# Each part runs even where one before it failed. The run ends with one summary of all
# three (tools/lib/test_summary.py), its last line "all: N passed, N failed", and exits
# non-zero where any test failed or any part could not run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
results=$(mktemp -d /tmp/quindral-test-results.XXXXXX)
trap 'rm -rf "$results"' EXIT
set +e

# ctest_part NAME FOLDER [ctest arguments]: CTest's output and exit code for the summary.
ctest_part() {
    local name=$1 folder=$2
    shift 2
    (cd "$folder" && ctest "$@") 2>&1 | tee "$results/$name.log"
    echo "${PIPESTATUS[0]}" >"$results/$name.rc"
}

# The release program too, before the tests start, so that its build does not compete
# with the timed ones; the package tests make the package from it.
if cmake --build build && bash tools/release.sh; then
    ctest_part linux build --output-on-failure --timeout 300 -j2
else
    echo "the build failed" >"$results/linux.error"
fi

if bash tools/build-windows.sh; then
    ctest_part windows build-windows --output-on-failure --timeout 600 -j2
    ctest_part imports build-windows-i686 --output-on-failure
else
    echo "the build failed" >"$results/windows.error"
    echo "the build failed" >"$results/imports.error"
fi

echo
python3 tools/lib/test_summary.py "$results" \
    "linux=Linux tests (build)" \
    "windows=Windows tests under Wine (build-windows)" \
    "imports=32-bit import tables (build-windows-i686)"
