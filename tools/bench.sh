#!/usr/bin/env bash
# Builds the benchmarks in build-bench (Release, no sanitizers) and runs them:
#  1. quindral_bench: the scan, the snapshot files and the comparison, each against its
#     floor measured in the same run (find, cat, the bare walks), as ratios; then the
#     snapshot file's read and the comparison against diff of the two listings, no change
#     and all added, at the sizes of QUINDRAL_BENCH_SIZES (default 4998,20000,200000,
#     999998 entries; "none" leaves them out);
#  2. the program from its start to its window shown on Xvfb, with its peak memory,
#     against the toolkit alone showing a bare window, on a drive C of 4998 entries:
#     a later start (a snapshot file exists) and a first start (it is made first);
#  3. quindral_bench_compare_window: Start and Compare through the real window on the
#     same Xvfb (xcb, painting included) against the headless widget set, with no change,
#     every entry rewritten and every entry added, at 4998 and 20000 entries (the sizes
#     of QUINDRAL_BENCH_WINDOW_SIZES, which may add 200000); then the rest of a
#     comparison's road at the largest of them, all added;
#  4. the Windows program's window under Wine on the same Xvfb (windows_window_figures
#     below): its start against a bare Win32 window, and Start and Compare in it against
#     the headless commands plus one WM_SETTEXT of their report.
# Arguments go to quindral_bench (for example --benchmark_filter=scan).
# QUINDRAL_BENCH_WINDOW_RUNS sets the number of starts of each kind (default 5) and
# QUINDRAL_BENCH_COMPARE_RUNS the runs of each comparison (default 9);
# QUINDRAL_BENCH_SKIP=1 leaves out quindral_bench, QUINDRAL_BENCH_WINDOWS=0 the Windows
# program.
set -euo pipefail
cd "$(dirname "$0")/.."
# The Windows program's window (4. above) needs the Windows build's packages too.
if [ "${QUINDRAL_BENCH_WINDOWS:-1}" = 0 ]; then
    bash tools/setup.sh bench
else
    bash tools/setup.sh bench windows
fi
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUINDRAL_BENCH=ON \
    -DQUINDRAL_TESTS=OFF -DQUINDRAL_SANITIZE=OFF -DQUINDRAL_WERROR=OFF >/dev/null
cmake --build build-bench --target quindral_bench quindral quindral_bench_window \
    quindral_bench_compare_window

[ "${QUINDRAL_BENCH_SKIP:-}" = 1 ] || build-bench/bench/quindral_bench "$@"

runs=${QUINDRAL_BENCH_WINDOW_RUNS:-5}
tmp=$(mktemp -d /tmp/quindral-bench-window-XXXXXX)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# Drive C: 2000 entries in the Windows folder and 2998 in its System folder, "." and
# ".." included.
c=$tmp/drive_c
mkdir -p "$tmp/prefix/dosdevices" "$c/Windows/System"
ln -s "$c" "$tmp/prefix/dosdevices/c:"
(cd "$c/Windows" && touch Module{0001..1997}.dll)
(cd "$c/Windows/System" && touch Kernel32.dll Sys{0001..2995}.dll)
export WINEPREFIX=$tmp/prefix

# A display of its own, away from the low numbers that desktops and other scripts take;
# the next number is tried where one is taken.
n=150
start_xvfb() {
    while :; do
        while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
        # -noreset: no reset when a program ends, which refuses connections for a moment.
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
        xvfb=$!
        for _ in $(seq 100); do
            DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break 2
            kill -0 "$xvfb" 2>/dev/null || break
            sleep 0.1
        done
        kill "$xvfb" 2>/dev/null || true
        n=$((n + 1))
    done
    export DISPLAY=":$n" QT_QPA_PLATFORM=xcb
}
start_xvfb

# One start: appends to the file `record` the milliseconds from the start to the window
# shown (polled every few milliseconds) and the peak resident memory in kilobytes, then
# ends the program. Fails when the window does not appear.
start_once() {
    local record=$1 title=$2
    shift 2
    local t0 t1 timer
    t0=$(date +%s%N)
    /usr/bin/time -f %M -o "$tmp/mem" "$@" >"$tmp/out" 2>&1 &
    timer=$!
    until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do
        if ! kill -0 "$timer" 2>/dev/null || (($(date +%s%N) - t0 > 30000000000)); then
            echo "The window $title did not appear on $DISPLAY:" >&2
            cat "$tmp/out" >&2 || true
            pkill -TERM -P "$timer" || true
            wait "$timer" || true
            return 1
        fi
    done
    t1=$(date +%s%N)
    pkill -TERM -P "$timer" || true
    wait "$timer" || true
    echo "$(((t1 - t0) / 1000000)) $(tail -n 1 "$tmp/mem")" >>"$record"
}

# A start that failed because the display went away is made again on a new one.
start() {
    for _ in 1 2 3; do
        start_once "$@" && return 0
        kill -0 "$xvfb" 2>/dev/null && exit 1
        echo "Xvfb went away; starting it again." >&2
        start_xvfb
    done
    exit 1
}

median() { sort -n | sed -n "$(((runs + 1) / 2))p"; }

# Rounds of the three kinds of start, one after the other, so that a busy moment of the
# machine falls on all three alike; one round first to warm the caches, not counted.
for round in $(seq 0 "$runs"); do
    [ "$round" -gt 0 ] || suffix=.warm
    start "$tmp/floor$suffix" QuindralFloor build-bench/bench/quindral_bench_window
    start "$tmp/later$suffix" Quindral build-bench/quindral
    rm -rf "$c/Kavru"
    start "$tmp/first$suffix" Quindral build-bench/quindral
    suffix=
done
medians() { echo "$(cut -d' ' -f1 "$1" | median) $(cut -d' ' -f2 "$1" | median)"; }
read -r floor_ms floor_kb < <(medians "$tmp/floor")
read -r later_ms later_kb < <(medians "$tmp/later")
read -r first_ms first_kb < <(medians "$tmp/first")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo
echo "start to window shown on Xvfb, median of $runs starts, 4998 entries"
printf '%-34s %10s %8s %14s %8s\n' "figure" "time (ms)" "ratio" "peak RSS (MB)" "ratio"
row() {
    printf '%-34s %10d %8s %14.1f %8s\n' "$1" "$2" "$(ratio "$2" "$floor_ms")" \
        "$(awk -v k="$3" 'BEGIN { print k / 1024 }')" "$(ratio "$3" "$floor_kb")"
}
row "bare toolkit window (floor)" "$floor_ms" "$floor_kb"
row "quindral, snapshot file exists" "$later_ms" "$later_kb"
row "quindral, first start" "$first_ms" "$first_kb"

echo
mkdir -m 700 "$tmp/runtime"
XDG_RUNTIME_DIR=$tmp/runtime build-bench/bench/quindral_bench_compare_window \
    --runs="${QUINDRAL_BENCH_COMPARE_RUNS:-9}" --sizes="${QUINDRAL_BENCH_WINDOW_SIZES:-4998,20000}"
# ---- The Windows program's window, under Wine on the same Xvfb --------------------------
# Builds the Windows build's window benchmarks (build-windows, Release as
# tools/build-windows.sh makes it) and measures, as ratios in one run, in a prefix of its
# own (build-windows/bench-window-prefix, made once) whose drive A: holds the Windows
# folder:
#  - quindral.exe from its start to its window shown, against a bare Win32 window
#    (bench/win32/BareWindow.cpp), a later and a first start on 4998 entries, medians of
#    QUINDRAL_BENCH_WINDOW_RUNS starts;
#  - Start + Compare in the real window against the headless commands plus one
#    WM_SETTEXT of their report into a bare edit control (bench/win32/WindowBench.cpp),
#    no change and every entry added, at 4998 and 20000 entries, medians of
#    QUINDRAL_BENCH_COMPARE_RUNS rounds.
# QUINDRAL_BENCH_WINDOWS=0 leaves this part out.
windows_window_figures() {
    cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DQUINDRAL_WERROR=ON -DQUINDRAL_BENCH=ON >/dev/null
    cmake --build build-windows --target quindral quindral_bench_win32_window \
        quindral_bench_win32_bare
    (
        # shellcheck source=tools/lib/wine-env.sh
        source tools/lib/wine-env.sh
        wine_env_init "$PWD/build-windows/bench-window-prefix" "$DISPLAY"
        wine_env_server_start
        trap 'wine_env_server_stop; rm -f "$WINEPREFIX/dosdevices/a:"' EXIT
        # Wine draws the windows itself: no window manager runs on this display.
        "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

        # A drive of $2 entries in A:\Windows and $3 in A:\Windows\System, "." and ".."
        # included, named as bench/BenchDrive.cpp names them.
        make_drive_a() {
            python3 tools/lib/bench_drive.py "$1" "$2" "$3"
            ln -sfn "$1" "$WINEPREFIX/dosdevices/a:"
        }

        # One start: appends to the file $1 the milliseconds from the start to the window
        # shown, then ends the program and waits for its window to go.
        wine_start_once() {
            local record=$1 t0 t1 pid
            shift
            t0=$(date +%s%N)
            "$WINE64" "$@" </dev/null >"$tmp/wine.out" 2>&1 &
            pid=$!
            until xdotool search --onlyvisible --name '^Quindral$' >/dev/null 2>&1; do
                if ! kill -0 "$pid" 2>/dev/null || (($(date +%s%N) - t0 > 30000000000)); then
                    echo "The window did not appear:" >&2
                    cat "$tmp/wine.out" >&2
                    return 1
                fi
            done
            t1=$(date +%s%N)
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            while xdotool search --onlyvisible --name '^Quindral$' >/dev/null 2>&1; do
                sleep 0.05
            done
            echo "$(((t1 - t0) / 1000000))" >>"$record"
        }

        make_drive_a "$tmp/win4998" 2000 2998
        for round in $(seq 0 "$runs"); do
            suffix=
            [ "$round" -gt 0 ] || suffix=.warm
            wine_start_once "$tmp/wfloor$suffix" build-windows/bench/win32/quindral_bench_win32_bare.exe
            wine_start_once "$tmp/wlater$suffix" build-windows/quindral.exe
            rm -rf "$tmp/win4998/Kavru"
            wine_start_once "$tmp/wfirst$suffix" build-windows/quindral.exe
        done
        wfloor=$(median <"$tmp/wfloor")
        echo
        echo "Windows program under Wine: start to window shown, median of $runs starts, 4998 entries"
        printf '%-34s %10s %8s\n' "figure" "time (ms)" "ratio"
        printf '%-34s %10d %8s\n' "bare Win32 window (floor)" "$wfloor" "$(ratio "$wfloor" "$wfloor")"
        for kind in later first; do
            ms=$(median <"$tmp/w$kind")
            label="quindral.exe, snapshot file exists"
            [ "$kind" = first ] && label="quindral.exe, first start"
            printf '%-34s %10d %8s\n' "$label" "$ms" "$(ratio "$ms" "$wfloor")"
        done

        echo
        echo "Windows program under Wine: Start + Compare in the window, median of" \
            "${QUINDRAL_BENCH_COMPARE_RUNS:-9} rounds (ms)"
        "$WINE64" build-windows/bench/win32/quindral_bench_win32_window.exe \
            "${QUINDRAL_BENCH_COMPARE_RUNS:-9}" 4998 2>"$tmp/rounds.log"
        make_drive_a "$tmp/win20000" 8000 12000
        "$WINE64" build-windows/bench/win32/quindral_bench_win32_window.exe \
            "${QUINDRAL_BENCH_COMPARE_RUNS:-9}" 20000 2>>"$tmp/rounds.log" | tail -n +2
    )
}
[ "${QUINDRAL_BENCH_WINDOWS:-1}" = 0 ] || windows_window_figures
