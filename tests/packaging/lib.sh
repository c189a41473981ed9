# Shared steps of the package tests. Each script is started with the release folder as $1
# (tools/release.sh --package has made the package there) and sources this file: the
# end-to-end steps (a virtual display, a temporary Wine prefix, key presses) with the
# release program, the package's path, and the package unpacked into a folder of its own.
RELEASE=$(readlink -f "$1")
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh" "$RELEASE/quindral"

DEB=$(ls "$RELEASE"/quindral_*.deb 2>/dev/null | head -n1 || true)
[ -n "$DEB" ] || fail "no package quindral_*.deb in $RELEASE"
ROOT=$WORK/root
ENTRY=usr/share/applications/quindral.desktop

unpack() { dpkg-deb -x "$DEB" "$ROOT"; }

entry_value() {  # entry_value key file: the value of a key of the [Desktop Entry] group
    sed -n "/^\[Desktop Entry\]/,/^\[/s/^$1=//p" "$2" | head -n1
}

# The command of a desktop entry's Exec line as the menu runs it: split into words, its
# field codes (%f, %u, ...) dropped, since the menu starts the program with no file.
exec_command() {  # exec_command file: sets COMMAND
    local word
    COMMAND=()
    for word in $(entry_value Exec "$1"); do
        [[ $word == %? ]] || COMMAND+=("$word")
    done
    [ ${#COMMAND[@]} -gt 0 ] || fail "no Exec line in $1"
}

# Starts COMMAND over a drive C: of its own as a user would, chooses Start and Compare,
# waits for the log file, copies the report, closes the window, and checks that the
# program ended with 0 and printed nothing, at start or at exit, and that the copied text
# outlived it, served by the keeper $1 (no clipboard manager runs here). Another program
# then takes the clipboard, which ends the keeper. WM_CLASS is the window's class property.
compare_and_close() {  # compare_and_close keeper-path
    local keeper kept
    keeper=$(readlink -f "$1")
    rm -rf "$WORK/prefix" "$DRIVE_C"
    make_drive
    "${COMMAND[@]}" >"$WORK/app.out" 2>&1 &
    APP_PID=$!
    WID=
    for _ in $(seq 300); do
        WID=$(windows_named Quindral | head -n1)
        [ -n "$WID" ] && break
        kill -0 "$APP_PID" 2>/dev/null || fail "${COMMAND[*]} ended before its window showed: $(cat "$WORK/app.out")"
        sleep 0.1
    done
    [ -n "$WID" ] || fail "${COMMAND[*]} showed no window"
    WM_CLASS=$(xprop -id "$WID" WM_CLASS)
    key alt+s
    key alt+h
    for _ in $(seq 100); do
        compgen -G "$DRIVE_C/Kavru/Z*.log" >/dev/null && break
        sleep 0.1
    done
    compgen -G "$DRIVE_C/Kavru/Z*.log" >/dev/null || fail "${COMMAND[*]} wrote no log file"
    key alt+c
    for _ in $(seq 100); do  # the report ends in 以上
        clipboard | grep -q '以上' && break
        sleep 0.1
    done
    clipboard >"$WORK/copied" && grep -q '以上' "$WORK/copied" || fail "${COMMAND[*]} copied no report"
    key alt+e
    expect_exit 0
    [ ! -s "$WORK/app.out" ] || fail "${COMMAND[*]} printed: $(cat "$WORK/app.out")"

    kept=$(pgrep -f "^$keeper $DISPLAY " || true)
    [ "$(wc -w <<<"$kept")" -eq 1 ] || fail "no keeper $keeper after ${COMMAND[*]} ended"
    clipboard >"$WORK/kept" || true
    cmp -s "$WORK/copied" "$WORK/kept" || fail "the copied text went with ${COMMAND[*]}"
    printf 'taken' | xclip -selection clipboard -i
    for _ in $(seq 100); do
        kill -0 "$kept" 2>/dev/null || break
        sleep 0.1
    done
    ! kill -0 "$kept" 2>/dev/null || fail "the keeper did not end when another program took the clipboard"
}
