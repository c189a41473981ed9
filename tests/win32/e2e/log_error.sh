#!/usr/bin/env bash
# A log file that cannot be created, under Wine: Compare shows the platform's message in
# a box with the stop icon and the application's title, with the report already in the
# window behind it; after OK the window goes on (Update file still works, Alt+E ends
# with exit code 0).
source "$(dirname "$0")/lib.sh" "$@"
start_wine
make_drive
write_snapshot
fix_folder_times
# A folder stands where the log file would go.
mkdir "$DRIVE_C/Kavru/Z97050390503.log"

start_app "1997-05-03 09:05:03"
key alt+s
key alt+h
wait_for_box "no message box"
# E2E_SHOTS names a folder that keeps a picture of the box, for a look.
[ -z "${E2E_SHOTS:-}" ] || import -window root "$E2E_SHOTS/message-box-wine.png"
probe "$WORK/box" box quindral || fail "the box has no text"
printf 'stop\tﾌｧｲﾙ A:\\Kavru\\Z97050390503.log を作成できません.\n' >"$WORK/expected.box"
expect_same "$WORK/box" "$WORK/expected.box"
{
    report_none_rewritten 9:05:03
    printf "$WIN_FOLDER"; crlf
    entry_line 'A:\Windows\.<Dir>' '97/05/02 8:00:00'; crlf
    entry_line 'A:\Windows\..<Dir>' '97/05/02 8:00:00'; crlf
    entry_line 'A:\Windows\System<Dir>' '97/05/02 8:00:00'; crlf
    crlf
    printf "$SYS_FOLDER"; crlf
    entry_line 'A:\Windows\System\.<Dir>' '97/05/02 8:00:00'; crlf
    entry_line 'A:\Windows\System\..<Dir>' '97/05/02 8:00:00'; crlf
    entry_line 'A:\Windows\System\Kernel32.dll' '96/08/24 11:11:00'; crlf
    crlf
    printf "$CLOSING"; crlf
} | iconv -f CP932 -t UTF-8 >"$WORK/expected.memo"
probe "$WORK/memo" memo Quindral || fail "no text area"
expect_same "$WORK/memo" "$WORK/expected.memo"

close_box
kill -0 "$APP_PID" || fail "the program ended"

# The window goes on: Update file writes the scan as the snapshot.
key alt+a
wait_changed "$DRIVE_C/Kavru/czenkai.txt" "$WORK/snapshot"
expect_same "$DRIVE_C/Kavru/czenkai.bak" "$WORK/snapshot"
key alt+e
expect_exit 0
echo "log_error: passed"
