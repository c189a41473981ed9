#!/usr/bin/env bash
# The installer as a user runs it, silently (/S), under wine64 in a throwaway prefix:
# it puts the 64-bit programs (the window and quindral-check), the read-me and the
# uninstaller in the user's programs folder, the Start menu entry, and the entry of
# Settings' Apps; the installed quindral-check answers --version through a pipe; the Start menu entry
# starts the program, which watches drive C: (no Kernel32.dll at its four places there),
# makes its data folder at C:\Kavru and says in a box that C:\windows has no System
# folder; the uninstaller that entry names removes all it installed and leaves the data
# folder; and Wine's menu builder, off, writes nothing
# into the home folder's menus (a home folder of the test's own: were it on, the files
# would land there and not in the user's).
#   installer.sh SETUP X64-PROGRAM ZIP OBJDUMP VERSION
here=$(cd "$(dirname "$0")" && pwd)
setup=$(readlink -f "$1")
zip=$(readlink -f "$3")
objdump=$4 version=$5
# shellcheck source=tests/e2e/lib.sh
source "$here/../../e2e/lib.sh" "$2" # the display, key presses, fail, WORK
# shellcheck source=tools/lib/wine-env.sh
source "$here/../../../tools/lib/wine-env.sh"

cleanup() {
    wine_env_server_stop
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

[ -f "$setup" ] || fail "no $setup (bash tools/build-windows.sh makes it)"
"$objdump" -f "$setup" | grep -q 'file format pei-x86-64$' ||
    fail "the installer is no 64-bit program: an x86 one does nothing under wine64 and exits 0"

export HOME=$WORK/home XDG_DATA_HOME=$WORK/home/.local/share XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME"
# Made without a display, which wineboot would use to offer Wine's Gecko and Mono.
wine_env_init "$WORK/prefix"
start_display
# Streams to files: a Wine service that a program starts keeps them, and CTest waits for
# a pipe held open.
run_wine() { "$WINE64" "$@" </dev/null 2>>"$WORK/wine.err"; }
# Every Wine process of the prefix ended: the uninstaller goes on in a copy of itself
# after the process started ends.
wine_wait() { timeout 60 "$WINESERVER" -w || fail "Wine processes still run after a minute"; }
# Wine draws the window itself: with no window manager, a managed window waits for one.
run_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null

echo "== $(basename "$setup") /S"
run_wine "$setup" /S >"$WORK/setup.out" || fail "the installer failed: $(cat "$WORK/setup.out")"
run_wine cmd /c 'echo %LOCALAPPDATA%& echo %APPDATA%' >"$WORK/folders.crlf"
tr -d '\r' <"$WORK/folders.crlf" >"$WORK/folders"
win_programs=$(sed -n 1p "$WORK/folders")\\Programs\\Quindral
win_lnk=$(sed -n 2p "$WORK/folders")'\Microsoft\Windows\Start Menu\Programs\Quindral.lnk'
run_wine winepath -u "$win_programs" "$win_lnk" >"$WORK/unix"
programs=$(sed -n 1p "$WORK/unix")
lnk=$(sed -n 2p "$WORK/unix")
[[ $programs == "$WINEPREFIX"/* && $lnk == "$WINEPREFIX"/* ]] || fail "folders outside the prefix: $programs $lnk"

[ "$(cd "$programs" && LC_ALL=C ls)" = $'quindral-check.exe\nquindral.exe\nreadme.txt\nuninstall.exe' ] ||
    fail "installed in $win_programs: $(ls "$programs")"
for program in quindral.exe quindral-check.exe; do
    unzip -p "$zip" "quindral-$version/x64/$program" >"$WORK/x64.exe"
    cmp "$WORK/x64.exe" "$programs/$program" || fail "the installed $program is not the zip's 64-bit one"
done
unzip -p "$zip" "quindral-$version/readme.txt" >"$WORK/readme.txt"
cmp "$WORK/readme.txt" "$programs/readme.txt" || fail "the installed read-me is not the zip's"
[ -f "$lnk" ] || fail "no Start menu entry $win_lnk"

# The console program where the installer put it, its output read through a pipe as a
# script reads it: the version and nothing else.
echo "== quindral-check.exe --version"
status=0
timeout 60 "$WINE64" "$win_programs\\quindral-check.exe" --version </dev/null 2>>"$WORK/wine.err" |
    cat >"$WORK/version" || status=$?
[ "$status" -eq 0 ] || fail "quindral-check.exe --version exited with $status: $(cat "$WORK/version")"
printf 'quindral-check %s\n' "$version" >"$WORK/version.expected"
cmp "$WORK/version.expected" "$WORK/version" ||
    fail "quindral-check.exe --version printed: $(od -c "$WORK/version" | head -n 3)"

key_name='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quindral'
run_wine reg query "$key_name" >"$WORK/entry" || fail "no entry $key_name for Settings' Apps"
cat "$WORK/entry"
for value in \
    "DisplayName    REG_SZ    Quindral" \
    "DisplayVersion    REG_SZ    $version" \
    "DisplayIcon    REG_SZ    $win_programs\\quindral.exe,0" \
    "InstallLocation    REG_SZ    $win_programs" \
    "UninstallString    REG_SZ    \"$win_programs\\uninstall.exe\"" \
    "QuietUninstallString    REG_SZ    \"$win_programs\\uninstall.exe\" /S"; do
    grep -qxF "    $value"$'\r' "$WORK/entry" || fail "the entry lacks: $value"
done

echo "== the Start menu entry"
run_wine start "$win_lnk" || fail "the Start menu entry does not start"
APP_PID=
# The data folder on C:, as the entry starts the program in its own folder there. Wine's
# own C:\windows has no System folder: the first start stores its empty section and says
# so in a box before the window shows.
data=$WINEPREFIX/drive_c/Kavru
wait_for_box "no box saying that C:\\windows\\System is not there"
wait_for_file "$data/czenkai.txt"
close_box
WID=
for _ in $(seq 300); do
    WID=$(windows_named Quindral | head -n1)
    [ -n "$WID" ] && break
    sleep 0.1
done
[ -n "$WID" ] || fail "the Start menu entry showed no window"
key alt+e
for _ in $(seq 100); do
    [ -z "$(windows_named Quindral)" ] && break
    sleep 0.1
done
[ -z "$(windows_named Quindral)" ] || fail "the window did not close on Alt+E"
wine_wait
cp -a "$data" "$WORK/data"

echo "== the uninstaller that the entry names, /S"
uninstaller=$(sed -n 's/^    UninstallString    REG_SZ    "\(.*\)"\r$/\1/p' "$WORK/entry")
run_wine "$uninstaller" /S >"$WORK/uninstall.out" || fail "the uninstaller failed: $(cat "$WORK/uninstall.out")"
wine_wait
[ ! -e "$programs" ] || fail "left in $win_programs: $(ls -A "$programs")"
[ ! -e "$lnk" ] || fail "the Start menu entry is left"
! run_wine reg query "$key_name" >/dev/null || fail "the entry $key_name is left"
diff -r "$WORK/data" "$data" || fail "the uninstaller changed the data folder C:\\Kavru"

[ ! -e "$HOME/.local" ] && [ ! -e "$HOME/.config" ] ||
    fail "Wine wrote into the home folder: $(find "$HOME/.local" "$HOME/.config" 2>/dev/null)"
echo "installer: passed"
