#!/usr/bin/env bash
# Start and Compare through the window's access keys under Wine: the log file holds the
# start lines and the report byte for byte, the window's text area shows that text, and
# Copy to clipboard puts it there as CF_TEXT (the code page's bytes) and CF_UNICODETEXT,
# which the X clipboard serves while the program runs. Then the Linux build's window,
# on the same drive with the same clock and snapshot, writes the same log file.
source "$(dirname "$0")/lib.sh" "$@"
[ -x "$LINUX_QUINDRAL" ] || fail "no Linux build's program at '$LINUX_QUINDRAL' (cmake --build build)"
start_wine
make_drive

# The snapshot of 97/05/01 18:20:07. ALPHA.INI and GAMMA32.DLL were rewritten since,
# BETA.TXT was added, OMEGA.EXE and the folders are as they were.
set_file Windows/ALPHA.INI "1997-05-03 09:02:44"
set_file Windows/BETA.TXT "1997-05-03 09:01:10"
set_file Windows/OMEGA.EXE "1996-11-02 08:00:00"
set_file Windows/System/GAMMA32.DLL "1997-05-03 09:01:05"
write_snapshot 'A:\\Windows\\.<Dir>\r\n 97/05/02 8:00:00\r\n'\
'A:\\Windows\\..<Dir>\r\n 97/05/02 8:00:00\r\n'\
'A:\\Windows\\ALPHA.INI\r\n 97/04/28 10:00:00\r\n'\
'A:\\Windows\\OMEGA.EXE\r\n 96/11/02 8:00:00\r\n'\
'A:\\Windows\\System<Dir>\r\n 97/05/02 8:00:00\r\n*\r\n *\r\n'\
'A:\\Windows\\System\\.<Dir>\r\n 97/05/02 8:00:00\r\n'\
'A:\\Windows\\System\\..<Dir>\r\n 97/05/02 8:00:00\r\n'\
'A:\\Windows\\System\\GAMMA32.DLL\r\n 96/08/24 11:11:00\r\n'\
'A:\\Windows\\System\\Kernel32.dll\r\n 96/08/24 11:11:00\r\n*\r\n *\r\n'
fix_folder_times

start_app "1997-05-03 09:05:03"
key alt+s
key alt+h
log=$DRIVE_C/Kavru/Z97050390503.log
wait_for_file "$log"
{
    first_line 97/05/01 18:20:07; crlf
    second_line 97/05/03 9:05:03; crlf
    crlf
    printf "$HEAD_REWRITTEN"; crlf
    crlf
    printf "$WIN_FOLDER"; crlf
    entry_line 'A:\Windows\ALPHA.INI' '97/05/03 9:02:44'; crlf
    crlf
    printf "$SYS_FOLDER"; crlf
    # Written at 9:01:05; file times are kept to two seconds.
    entry_line 'A:\Windows\System\GAMMA32.DLL' '97/05/03 9:01:04'; crlf
    crlf
    printf "$HEAD_ADDED"; crlf
    crlf
    printf "$WIN_FOLDER"; crlf
    entry_line 'A:\Windows\BETA.TXT' '97/05/03 9:01:10'; crlf
    crlf
    printf "$SYS_FOLDER"; crlf
    printf "$NONE_ADDED_SYS"; crlf
    crlf
    printf "$CLOSING"; crlf
} >"$WORK/expected.log"
expect_same "$log" "$WORK/expected.log"
iconv -f CP932 -t UTF-8 "$WORK/expected.log" >"$WORK/expected.utf8"

# The window shows the same text, converted.
probe "$WORK/memo" memo Quindral || fail "no text area"
expect_same "$WORK/memo" "$WORK/expected.utf8"

# The whole text is shorter than 10000 positions: all of it is copied.
key alt+c
for _ in $(seq 100); do
    probe "$WORK/clip.text" clipboard text && break
    sleep 0.1
done
expect_same "$WORK/clip.text" "$WORK/expected.log"
probe "$WORK/clip.unicode" clipboard unicode || fail "no CF_UNICODETEXT"
expect_same "$WORK/clip.unicode" "$WORK/expected.utf8"
copied_text >"$WORK/clip.x11"
x11_text "$WORK/expected.log" >"$WORK/expected.x11"
expect_same "$WORK/clip.x11" "$WORK/expected.x11"

# Compare wrote nothing else; the snapshot file is as it was.
expect_same "$DRIVE_C/Kavru/czenkai.txt" "$WORK/snapshot"
key alt+e
expect_exit 0

# The Linux build's window on the same drive, A: in a prefix of its own, with the same
# snapshot but for its "." and "..", which carry the folders' birth times there (Wine 8
# keeps none): the same change gives the same report.
mv "$log" "$WORK/windows.log"
win=$(made_stamp "$DRIVE_C/Windows")
sys=$(made_stamp "$DRIVE_C/Windows/System")
sed -e "4s|.*| $win\r|" -e "6s|.*| $win\r|" -e "16s|.*| $sys\r|" -e "18s|.*| $sys\r|" \
    "$WORK/snapshot" >"$DRIVE_C/Kavru/czenkai.txt"
mkdir -p "$WORK/linux-prefix/dosdevices"
ln -s "$DRIVE_C" "$WORK/linux-prefix/dosdevices/a:"
WINEPREFIX=$WORK/linux-prefix DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 \
    "$FAKE_CLOCK" "1997-05-03 09:05:03" "$LINUX_QUINDRAL" </dev/null >"$WORK/linux.out" 2>&1 &
APP_PID=$!
wait_for_window
key alt+s
key alt+h
wait_for_file "$log"
expect_same "$log" "$WORK/windows.log"
key alt+e
expect_exit 0
echo "start_compare: passed"
