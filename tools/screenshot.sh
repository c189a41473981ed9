#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture of the window after a comparison: the
# release program under a window manager (icewm, for the title bar and the window's
# icon) on a virtual display, over a demonstration drive whose snapshot was taken two
# days before the scan. The clock is set (libfaketime) and the file times are fixed, so the
# picture changes only when the window does.
set -euo pipefail
cd "$(dirname "$0")/.."
# The window manager and the set clock come with the tests' packages.
bash tools/setup.sh tests
bash tools/release.sh >/dev/null
top=$PWD
# shellcheck source=tools/lib/demo-drive.sh
source tools/lib/demo-drive.sh
work=$(mktemp -d /tmp/quindral-shot.XXXXXX)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
export TZ=Asia/Tokyo HOME=$work/home XDG_RUNTIME_DIR=$work/runtime WINEPREFIX=$work/prefix
mkdir -p "$HOME" -m 700 "$XDG_RUNTIME_DIR"

c=$work/drive_c
mkdir -p "$WINEPREFIX/dosdevices"
ln -s "$c" "$WINEPREFIX/dosdevices/c:"
demo_drive "$c"

Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
icewm >"$work/icewm.log" 2>&1 &
pids+=($!)

run() {  # run "YYYY-MM-DD hh:mm:ss": starts the program at that time; WID is its window
    NO_FAKE_STAT=1 tools/lib/fake-clock "@$1" "$top/build-release/quindral" >"$work/app.out" 2>&1 &
    app=$!
    pids+=("$app")
    WID=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quindral$' | head -n1)
    [ -n "$WID" ] || { echo "no window: $(cat "$work/app.out")" >&2; exit 1; }
}
key() {
    xdotool windowactivate --sync "$WID" 2>/dev/null || xdotool windowfocus --sync "$WID"
    xdotool key --clearmodifiers "$1"
}
wait_for() { for _ in $(seq 100); do compgen -G "$1" >/dev/null && return 0; sleep 0.1; done; exit 1; }

# The first start takes the snapshot.
run "1997-05-01 18:20:07"
wait_for "$c/Kavru/czenkai.txt"
key alt+e
wait "$app" || true

# Since then two files were rewritten and two added.
demo_changes "$c"

run "1997-05-03 09:05:00"
key alt+s
key alt+h
wait_for "$c/Kavru/Z*.log"
sleep 1

demo_picture "$WID" docs/screenshot.png
key alt+e
