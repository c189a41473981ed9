#!/usr/bin/env bash
# Runs a Windows program under Wine on a virtual display of its own, in the Windows
# build's prefix: the windows tests need a display, Wine's X11 driver draws them there.
#   run-on-display.sh PREFIX program.exe [arguments]
# The exit code is the program's. QUINDRAL_SCREEN, where set, is the screen's size
# (1024x768 otherwise).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/lib/wine-env.sh
source "$here/../../tools/lib/wine-env.sh"
prefix=$1
shift
work=$(mktemp -d /tmp/quindral-display.XXXXXX)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 "${QUINDRAL_SCREEN:-1024x768}x24" -nolisten tcp -noreset 3>"$work/display" \
    </dev/null >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
wine_env_init "$prefix" ":$(head -n1 "$work/display")"
# Through a file: a Wine service that the program starts keeps its output streams, and
# CTest would wait for a pipe held open.
code=0
"$WINE64" "$@" </dev/null >"$work/out" 2>&1 || code=$?
cat "$work/out"
exit "$code"
