#!/usr/bin/env bash
# A FIFO where the snapshot file belongs: Start does not wait on it. Its own box says
# that the backup stands in; after OK the window answers, Compare reports against the
# backup, and the log file holds the start lines naming the backup and the report.
source "$(dirname "$0")/lib.sh" "$1"
start_display
make_drive
set_file Windows/ALPHA.INI "1997-05-03 09:02:44"
# The backup of 97/05/01 18:20:07, and a FIFO that no program writes as the snapshot.
write_snapshot 'C:\\Windows\\ALPHA.INI\r\n 97/04/28 10:00:00\r\n*\r\n *\r\n*\r\n *\r\n'
mv "$DRIVE_C/Kavru/czenkai.txt" "$DRIVE_C/Kavru/czenkai.bak"
mkfifo "$DRIVE_C/Kavru/czenkai.txt"
fix_folder_times

start_app "1997-05-03 09:05:03"
key alt+s
wait_for_box "no box: Start waits on the FIFO"
close_box

key alt+h
S=$(seconds_from_log)
{
    first_line 97/05/01 18:20:07; crlf
    second_line 97/05/03 "9:05:0$S"; crlf
    crlf
    printf "$HEAD_REWRITTEN"; crlf
    crlf
    printf "$WIN_FOLDER"; crlf
    entry_line 'C:\Windows\ALPHA.INI' '97/05/03 9:02:44'; crlf
} >"$WORK/expected"
head -c "$(stat -c %s "$WORK/expected")" "$DRIVE_C/Kavru/Z9705039050$S.log" >"$WORK/head"
expect_same "$WORK/head" "$WORK/expected"
key alt+e
expect_exit 0
[ -p "$DRIVE_C/Kavru/czenkai.txt" ] || fail "the FIFO was replaced"
expect_same "$DRIVE_C/Kavru/czenkai.bak" "$WORK/snapshot"
echo "fifo_snapshot: passed"
