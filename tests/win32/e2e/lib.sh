# Shared steps of the end-to-end tests of the Windows program under Wine: those of the
# Linux program's tests (tests/e2e/lib.sh: the virtual display, the report's texts, the
# files and their byte comparisons), with the program run by wine64 in the Windows
# build's prefix, whose drive A: holds the Windows folder (Wine's C: holds Wine itself),
# and a probe (Probe.cpp) that looks at the window and the clipboard from Windows' side.
# Each test script sources this file with the paths of quindral.exe, probe.exe, the
# prefix and the Linux build's quindral.
set -euo pipefail
e2e_win32=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$e2e_win32/../../e2e/lib.sh" "$1"
# shellcheck source=tools/lib/wine-env.sh
source "$e2e_win32/../../../tools/lib/wine-env.sh"
PROBE=$(readlink -f "$2")
PREFIX=$(readlink -f "$3")
LINUX_QUINDRAL=${4:-}
# The program's drive: the folder DRIVE_C of the Linux tests' helpers, linked as A:.
DRIVE=A

cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
    rm -f "$PREFIX/dosdevices/a:"
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    [ -n "${KEEP_WORK:-}" ] && echo "kept $WORK" >&2 || rm -rf "$WORK"
}
trap cleanup EXIT

# The display, and Wine on it in the build's prefix (Japanese, code page 932).
start_wine() {
    start_display
    wine_env_init "$PREFIX" "$DISPLAY"
}

make_drive() {
    mkdir -p "$DRIVE_C/Windows/System"
    ln -sfn "$DRIVE_C" "$PREFIX/dosdevices/a:"
    touch -d "1996-08-24 11:11:00" "$DRIVE_C/Windows/System/Kernel32.dll"
}

# Starts the program with its clock standing at "$1" (local time), and waits for its
# window. The clock stands still, so that the scan's time is the one given.
start_app() {
    DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 "$FAKE_CLOCK" "$1" "$WINE64" "$QUINDRAL" \
        </dev/null >"$WORK/app.out" 2>&1 &
    APP_PID=$!
    wait_for_window
}

# The probe's answer (see Probe.cpp) into the file $1; its streams go to files, since a
# Wine service that it might start keeps them.
probe() {  # probe OUTPUT COMMAND ARGUMENT
    local out=$1
    shift
    "$WINE64" "$PROBE" "$@" </dev/null >"$out" 2>"$WORK/probe.err"
}

# The folders' own times, all one. Wine 8 keeps no birth time: the "." and ".." of a
# folder carry its last-write time there, all of them this one.
fix_folder_times() {
    touch -d "1997-05-02 08:00:00" "$DRIVE_C/Windows/System" "$DRIVE_C/Windows" "$DRIVE_C"
}

# The report's folder lines and the scan's snapshot on drive A:.
WIN_FOLDER="$IDEO${IDEO}A:\\\\Windows\\\\$FOLDER_TAIL"
SYS_FOLDER="$IDEO${IDEO}A:\\\\Windows\\\\System\\\\$FOLDER_TAIL"
expected_scan() {  # expected_scan SECONDS ALPHA-STAMP
    printf '97/05/03\r\n 9:05:0%s\r\n' "$1"
    printf 'A:\\Windows\\.<Dir>\r\n 97/05/02 8:00:00\r\n'
    printf 'A:\\Windows\\..<Dir>\r\n 97/05/02 8:00:00\r\n'
    printf 'A:\\Windows\\ALPHA.INI\r\n %s\r\n' "$2"
    printf 'A:\\Windows\\System<Dir>\r\n 97/05/02 8:00:00\r\n'
    printf '*\r\n *\r\n'
    printf 'A:\\Windows\\System\\.<Dir>\r\n 97/05/02 8:00:00\r\n'
    printf 'A:\\Windows\\System\\..<Dir>\r\n 97/05/02 8:00:00\r\n'
    printf 'A:\\Windows\\System\\Kernel32.dll\r\n 96/08/24 11:11:00\r\n'
    printf '*\r\n *\r\n'
}

# What xclip reads of the copy: Wine hands the X clipboard the Unicode text with each
# CR LF as LF.
x11_text() { iconv -f CP932 -t UTF-8 "$1" | python3 -c 'import sys
sys.stdout.buffer.write(sys.stdin.buffer.read().replace(b"\r\n", b"\n"))'; }
