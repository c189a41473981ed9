#!/usr/bin/env bash
# Copy to clipboard under Wine with a report of more than 10000 bytes whose entries hold
# double-byte characters: the copy is the first 10000 byte positions of the text, as
# the POSIX side counts them (CR LF two, a double-byte character two), not 10000 of the
# edit control's characters; the character whose first byte is the 10000th is left out
# whole. CF_TEXT holds those bytes, CF_UNICODETEXT and the X clipboard that text.
source "$(dirname "$0")/lib.sh" "$@"
start_wine
make_drive
# Entries named 表示 (95 5C 8E A6) and a number, 22 bytes of 20 characters, each line 62
# bytes long (a stamp of 9 o'clock); 13 of 63 bytes before them, so that the 10000th
# byte is the first of the 141st 表.
for i in $(seq -w 1 13); do set_file "Windows/F$i.DLL" "1997-05-02 10:00:00"; done
for i in $(seq -w 1 160); do set_file "Windows/表示$i.DLL" "1997-05-02 09:00:00"; done
write_snapshot
fix_folder_times

start_app "1997-05-03 09:05:03"
key alt+s
key alt+h
log=$DRIVE_C/Kavru/Z97050390503.log
wait_for_file "$log"
{
    report_none_rewritten 9:05:03
    printf "$WIN_FOLDER"; crlf
    entry_line 'A:\Windows\.<Dir>' '97/05/02 8:00:00'; crlf
    entry_line 'A:\Windows\..<Dir>' '97/05/02 8:00:00'; crlf
    for i in $(seq -w 1 13); do entry_line "A:\Windows\F$i.DLL" '97/05/02 10:00:00'; crlf; done
    entry_line 'A:\Windows\System<Dir>' '97/05/02 8:00:00'; crlf
    for i in $(seq -w 1 160); do
        entry_line $'A:\\Windows\\\x95\x5c\x8e\xa6'"$i.DLL" '97/05/02 9:00:00'; crlf
    done
    crlf
    printf "$SYS_FOLDER"; crlf
    entry_line 'A:\Windows\System\.<Dir>' '97/05/02 8:00:00'; crlf
    entry_line 'A:\Windows\System\..<Dir>' '97/05/02 8:00:00'; crlf
    entry_line 'A:\Windows\System\Kernel32.dll' '96/08/24 11:11:00'; crlf
    crlf
    printf "$CLOSING"; crlf
} >"$WORK/expected.log"
expect_same "$log" "$WORK/expected.log"

# The 10000th byte begins 表: the copy ends before it, with 9999 bytes.
[ "$(head -c 10001 "$WORK/expected.log" | tail -c 2 | od -An -tx1 | tr -d ' ')" = 955c ] ||
    fail "the 10000th byte of the report does not begin 表"
head -c 9999 "$WORK/expected.log" >"$WORK/expected.copy"
iconv -f CP932 -t UTF-8 "$WORK/expected.copy" >"$WORK/expected.utf8"
[ "$(wc -m <"$WORK/expected.utf8")" -lt 9999 ] || fail "the copy holds no double-byte character"

key alt+c
for _ in $(seq 100); do
    probe "$WORK/clip.text" clipboard text && break
    sleep 0.1
done
expect_same "$WORK/clip.text" "$WORK/expected.copy"
probe "$WORK/clip.unicode" clipboard unicode || fail "no CF_UNICODETEXT"
expect_same "$WORK/clip.unicode" "$WORK/expected.utf8"
copied_text >"$WORK/clip.x11"
x11_text "$WORK/expected.copy" >"$WORK/expected.x11"
expect_same "$WORK/clip.x11" "$WORK/expected.x11"
key alt+e
expect_exit 0
echo "clipboard_long: passed"
