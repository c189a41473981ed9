#!/usr/bin/env bash
# Makes docs/screenshot-windows.png, the README's picture of the Windows program's window
# after a comparison: build-windows/quindral.exe under Wine (a Japanese prefix of its own,
# build-windows/screenshot-prefix, made once) and a window manager (icewm, for the title
# bar and the window's icon) on a virtual display, over the demonstration drive of
# tools/lib/demo-drive.sh, as A: (Wine's C: holds Wine itself). The clock is set (libfaketime)
# and the file times are fixed, so the picture changes only when the window does.
#   screenshot-windows.sh [DPI FILE]   the display at DPI pixels per inch (96: 100 %, the
#                                      default; 144: 150 %) into FILE
set -euo pipefail
dpi=${1:-96}
picture=${2:-docs/screenshot-windows.png}
cd "$(dirname "$0")/.."
# The window manager and the set clock come with the tests' packages.
bash tools/setup.sh windows tests
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DQUINDRAL_WERROR=ON -DQUINDRAL_BENCH=ON >/dev/null
cmake --build build-windows --target quindral >/dev/null
top=$PWD
work=$(mktemp -d /tmp/quindral-shot.XXXXXX)
pids=()
# shellcheck source=tools/lib/wine-env.sh
source tools/lib/wine-env.sh
# shellcheck source=tools/lib/demo-drive.sh
source tools/lib/demo-drive.sh
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wine_env_server_stop
    rm -f "$WINEPREFIX/dosdevices/a:"
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
wine_env_init "$top/build-windows/screenshot-prefix" ":$(head -n1 "$work/display")"
# The display's scale, which Wine gives every program.
"$WINE64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    </dev/null >/dev/null 2>&1
"$WINESERVER" -w # its server gone, so that the warm one can start

a=$work/drive_a
mkdir -p "$a"
ln -sfn "$a" "$WINEPREFIX/dosdevices/a:"
demo_drive "$a"

icewm >"$work/icewm.log" 2>&1 &
pids+=($!)
wine_env_server_start

run() {  # run "YYYY-MM-DD hh:mm:ss": starts the program at that time; WID is its window
    DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 tools/lib/fake-clock "$1" "$WINE64" \
        "$top/build-windows/quindral.exe" </dev/null >"$work/app.out" 2>&1 &
    app=$!
    pids+=("$app")
    WID=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quindral$' | head -n1)
    [ -n "$WID" ] || { echo "no window: $(cat "$work/app.out")" >&2; exit 1; }
    # A click on the window's own area, left of its controls: the window manager gives it
    # the focus, which Wine takes from the manager alone. A click that comes before the
    # window is ready is lost, so it is made again until the window is the active one.
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    for _ in $(seq 10); do
        xdotool mousemove --sync $((X + 6)) $((Y + HEIGHT - 6)) click 1
        sleep 0.5
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$WID" ] && break
    done
}
key() {
    xdotool key --clearmodifiers "$1"
    sleep 0.5
}
wait_for() { for _ in $(seq 100); do compgen -G "$1" >/dev/null && return 0; sleep 0.1; done; exit 1; }

# The first start takes the snapshot.
run "1997-05-01 18:20:07"
wait_for "$a/Kavru/czenkai.txt"
key alt+e
wait "$app" || true

# Since then two files were rewritten and two added.
demo_changes "$a"

run "1997-05-03 09:05:00"
key alt+s
key alt+h
wait_for "$a/Kavru/Z*.log"
sleep 1

demo_picture "$WID" "$picture"
key alt+e
wait "$app" || true
