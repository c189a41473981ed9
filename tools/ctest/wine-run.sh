#!/usr/bin/env bash
# Runs a Windows program under Wine in the test prefix: the emulator through which CTest
# runs the 64-bit Windows build's programs (cmake/mingw-w64-x86_64.cmake).
#   tools/ctest/wine-run.sh program.exe [arguments]
# The prefix is $QUINDRAL_WINE_PREFIX (the Windows build's tests set it to its own), else
# build-windows/wine-prefix; it is made on first use (tools/lib/wine-env.sh). The time zone is
# JST-9, or $QUINDRAL_WINE_TZ where set.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/lib/wine-env.sh
source "$here/../lib/wine-env.sh"
wine_env_init "${QUINDRAL_WINE_PREFIX:-$here/../build-windows/wine-prefix}"
if [ -n "${QUINDRAL_WINE_TZ-}" ]; then export TZ=$QUINDRAL_WINE_TZ; fi
exec "$WINE64" "$@"
