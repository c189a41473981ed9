#!/usr/bin/env bash
# The first start under Wine, on a drive without a snapshot: both snapshot files hold the
# scan by the time the window shows, with its menu bar, no button and an empty text
# area; the window's close box (Alt+F4, the system menu's Close) ends the program with
# exit code 0 and writes nothing more.
source "$(dirname "$0")/lib.sh" "$@"
start_wine
make_drive
set_file Windows/ALPHA.INI "1997-05-03 00:00:00"
fix_folder_times

start_app "1997-05-03 09:05:03"
# No waiting: the files are made before the window is shown. ALPHA.INI was written at
# midnight: its stamp is the date alone.
expected_scan 3 97/05/03 >"$WORK/expected"
expect_same "$DRIVE_C/Kavru/czenkai.txt" "$WORK/expected"
expect_same "$DRIVE_C/Kavru/czenkai.bak" "$WORK/expected"

probe "$WORK/controls" controls Quindral || fail "no window to look at"
printf 'hidden\tﾌｧｲﾙ更新(&A)\nhidden\t比　較(&H)\nhidden\tｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ(&C)\n' \
    >"$WORK/expected.controls"
expect_same "$WORK/controls" "$WORK/expected.controls"
probe "$WORK/memo" memo Quindral || fail "no text area"
[ ! -s "$WORK/memo" ] || fail "the text area shows: $(cat "$WORK/memo")"

key alt+F4
expect_exit 0
[ "$(ls "$DRIVE_C/Kavru")" = $'czenkai.bak\nczenkai.txt' ] || fail "closing wrote: $(ls "$DRIVE_C/Kavru")"
echo "first_start: passed"
