#!/usr/bin/env bash
# Runs the Win32 scale tests with the display at DPI pixels per inch (HKCU\Control
# Panel\Desktop LogPixels, which Wine gives every program), in a prefix of their own
# beside the build's (PREFIX-dpi), with a wineserver of their own: Wine keeps the size
# of the screen it first drew on for as long as its server runs, and the window at
# 200 % needs a larger screen than the other tests' displays.
#   at-dpi.sh PREFIX DPI win32_tests.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/lib/wine-env.sh
source "$here/../../tools/lib/wine-env.sh"
prefix=$1-dpi dpi=$2 tests=$3
wine_env_init "$prefix"
trap wine_env_server_stop EXIT
reg() { "$WINE64" reg add "$@" /f </dev/null >/dev/null 2>&1; }
# Wine draws the windows itself, as in the build's prefix (tests/win32/CMakeLists.txt).
reg 'HKCU\Software\Wine\X11 Driver' /v Managed /d N
reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi"
QUINDRAL_SCREEN=1600x1200 QUINDRAL_TEST_DPI=$dpi bash "$here/run-on-display.sh" "$prefix" \
    "$tests" --gtest_filter='Win32ScaleTest.*'
