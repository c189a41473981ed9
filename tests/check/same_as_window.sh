#!/usr/bin/env bash
# The report of quindral-check is the window's: the window (its path $2) runs Start and
# Compare on a drive and saves its log file; quindral-check, on the same drive at the
# window's scan time, prints that log file's bytes with --cp932, its text in UTF-8 with
# LF without, and saves the same log file. The expected log file is written out here too.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh" "$2"
CHECK=$(readlink -f "$1")
start_display
make_drive

# ALPHA.INI rewritten since the snapshot, BETA.TXT added, OMEGA.EXE removed.
set_file Windows/ALPHA.INI "1997-05-03 09:02:44"
set_file Windows/BETA.TXT "1997-05-03 09:01:10"
win=$(made_stamp "$DRIVE_C/Windows")
sys=$(made_stamp "$DRIVE_C/Windows/System")
# shellcheck disable=SC2140 # one format, its lines side by side
write_snapshot "C:\\\\Windows\\\\.<Dir>\r\n $win\r\n"\
"C:\\\\Windows\\\\..<Dir>\r\n $win\r\n"\
'C:\\Windows\\ALPHA.INI\r\n 97/04/28 10:00:00\r\n'\
'C:\\Windows\\OMEGA.EXE\r\n 96/11/02 8:00:00\r\n'\
'C:\\Windows\\System<Dir>\r\n 97/05/02 12:30:00\r\n*\r\n *\r\n'\
"C:\\\\Windows\\\\System\\\\.<Dir>\r\n $sys\r\n"\
"C:\\\\Windows\\\\System\\\\..<Dir>\r\n $sys\r\n"\
'C:\\Windows\\System\\Kernel32.dll\r\n 96/08/24 11:11:00\r\n*\r\n *\r\n'
fix_folder_times

start_app "1997-05-03 09:05:03"
start_and_compare
key alt+e
expect_exit 0
log=$DRIVE_C/Kavru/Z9705039050$S.log
# shellcheck disable=SC2059 # the report's texts are formats
{
    first_line 97/05/01 18:20:07; crlf
    second_line 97/05/03 "9:05:0$S"; crlf
    crlf
    printf "$HEAD_REWRITTEN"; crlf
    crlf
    printf "$WIN_FOLDER"; crlf
    entry_line 'C:\Windows\ALPHA.INI' '97/05/03 9:02:44'; crlf
    crlf
    printf "$SYS_FOLDER"; crlf
    printf "$NONE_REWRITTEN_SYS"; crlf
    crlf
    printf "$HEAD_ADDED"; crlf
    crlf
    printf "$WIN_FOLDER"; crlf
    entry_line 'C:\Windows\BETA.TXT' '97/05/03 9:01:10'; crlf
    crlf
    printf "$SYS_FOLDER"; crlf
    printf "$NONE_ADDED_SYS"; crlf
    crlf
    printf "$CLOSING"; crlf
} >"$WORK/expected.log"
expect_same "$log" "$WORK/expected.log"
cp "$log" "$WORK/window.log"
rm "$log"

check() {  # check status options...: quindral-check at the window's scan time, no display
    local expected=$1 status=0
    shift
    env -u DISPLAY NO_FAKE_STAT=1 "$FAKE_CLOCK" "1997-05-03 09:05:0$S" "$CHECK" "$@" \
        >"$WORK/out" 2>"$WORK/err" </dev/null || status=$?
    [ "$status" = "$expected" ] || fail "quindral-check $*: exit $status: $(cat "$WORK/err")"
    [ -s "$WORK/err" ] && fail "quindral-check $*: said $(cat "$WORK/err")"
    return 0
}
check 1 --cp932 --no-log
expect_same "$WORK/out" "$WORK/window.log"
[ -e "$log" ] && fail "--no-log saved $log"
check 1
iconv -f CP932 -t UTF-8 "$WORK/window.log" | sed 's/\r$//' >"$WORK/window.utf8"
expect_same "$WORK/out" "$WORK/window.utf8"
expect_same "$log" "$WORK/window.log"
# The removed entry follows the report on standard output only.
check 1 --removed
{
    cat "$WORK/window.utf8"
    printf '\n削除されたもの\n\n'
    printf '       %-35s  %s\n' 'C:\Windows\OMEGA.EXE' '96/11/02 8:00:00'
} >"$WORK/expected.removed"
expect_same "$WORK/out" "$WORK/expected.removed"
expect_same "$log" "$WORK/window.log"
echo "same_as_window: passed"
