#!/usr/bin/env bash
# quindral-check as a script or a timer runs it, with no display: --help, --version and an
# unknown option, byte for byte; a help that cannot be written; then on a drive of its
# own, under a clock that stands still, each run's exit status, standard output and
# standard error: a first start, a quiet run, a change, --update and the run after it, a
# damaged snapshot, no Windows folder.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh" "$1"
unset DISPLAY WAYLAND_DISPLAY

usage='Usage: quindral-check [--update] [--removed] [--no-log] [--verbose] [--cp932]
       quindral-check --help | --version\n'
# shellcheck disable=SC2016 # $WINEPREFIX is the help's own text
help="$usage"'Compares the Windows folder and its System subfolder with the stored snapshot, as
the window'"'"'s Start and Compare do, and saves the report as a log file in the folder
Kavru at the root of the Windows drive. Prints the report only where an entry was
rewritten or added. The drives are those of the Wine prefix ($WINEPREFIX, by default
~/.wine). Where there is no snapshot yet, makes the first one.

  --update   after the comparison, make this scan the snapshot
  --removed  after the report, also list the entries removed since the snapshot
  --no-log   save no log file
  --verbose  print the report also when nothing changed
  --cp932    print the report in code page 932 with CR LF, as the log file holds it
  --help     print this help and exit
  --version  print the version and exit

Exit status: 0 nothing rewritten or added, 1 something was (or removed, with
--removed), 2 a failure. See quindral-check(1).\n'

# run_ status stdout stderr arguments...: one run at 97/05/03 9:05:03; the texts are
# printf formats ('-' for stdout: its bytes are checked by the caller, in $WORK/out).
# shellcheck disable=SC2059 # the expected texts are formats
run_() {
    local status=$1 out=$2 err=$3 actual=0 output=$WORK/out
    shift 3
    [ "${1-}" = --to-full ] && { output=/dev/full; shift; }
    printf -- "$err" >"$WORK/expected.err"
    : >"$WORK/out"
    NO_FAKE_STAT=1 timeout 60 "$FAKE_CLOCK" "1997-05-03 09:05:03" "$QUINDRAL" "$@" \
        >"$output" 2>"$WORK/err" </dev/null || actual=$?
    local what="quindral-check $*"
    [ "$actual" = "$status" ] || fail "$what: exit $actual, not $status; stderr: $(cat "$WORK/err")"
    if [ "$out" != - ]; then
        printf -- "$out" >"$WORK/expected.out"
        cmp -s "$WORK/out" "$WORK/expected.out" ||
            fail "$what: standard output: $(diff "$WORK/expected.out" "$WORK/out")"
    fi
    cmp -s "$WORK/err" "$WORK/expected.err" ||
        fail "$what: standard error: $(diff "$WORK/expected.err" "$WORK/err")"
    echo "$what: exit $status"
}

run_ 0 "$help" '' --help
run_ 0 'quindral-check 0.1.0\n' '' --version
run_ 0 'quindral-check 0.1.0\n' '' --update --version
run_ 2 '' "quindral-check: unknown option '--bogus'\n$usage" --bogus
run_ 2 '' "quindral-check: unknown option 'now'\n$usage" --verbose now
run_ 2 '' "quindral-check: unknown option '-v'\n$usage" -v
run_ 2 '' '' --to-full --help

# No Wine prefix: no Windows folder. The box's lines, nothing written.
status=0
"$QUINDRAL" >"$WORK/out" 2>"$WORK/err" </dev/null || status=$?
[ "$status" = 2 ] || fail "no Windows folder: exit $status"
[ "$(head -n1 "$WORK/err")" = 'Windows ﾌｫﾙﾀﾞが見つかりません。次の場所を探しました。' ] ||
    fail "no Windows folder: $(cat "$WORK/err")"
[ -s "$WORK/out" ] && fail "no Windows folder: something on standard output"

make_drive
set_file Windows/ALPHA.INI "1997-05-03 09:02:44"
fix_folder_times
first="quindral-check: no snapshot yet: this scan of C:\\\\Windows is now the snapshot C:\\\\Kavru\\\\czenkai.txt; nothing was compared\n"
run_ 0 '' "$first"
expected_scan 3 "97/05/03 9:02:44" >"$WORK/scan"
expect_same "$DRIVE_C/Kavru/czenkai.txt" "$WORK/scan"
expect_same "$DRIVE_C/Kavru/czenkai.bak" "$WORK/scan"

# Nothing changed: not one byte on either stream, and the window's log file.
run_ 0 '' ''
[ -f "$DRIVE_C/Kavru/Z97050390503.log" ] || fail "no log file"
rm "$DRIVE_C/Kavru/Z97050390503.log"
run_ 0 '' '' --no-log
[ -e "$DRIVE_C/Kavru/Z97050390503.log" ] && fail "--no-log wrote a log file"

# BETA.TXT added: the report on standard output, the log file's text in UTF-8 with LF.
set_file Windows/BETA.TXT "1997-05-03 09:01:10"
fix_folder_times
run_ 1 - ''
iconv -f CP932 -t UTF-8 "$DRIVE_C/Kavru/Z97050390503.log" | sed 's/\r$//' >"$WORK/log.utf8"
expect_same "$WORK/out" "$WORK/log.utf8"
grep -qx '       C:\\Windows\\BETA.TXT                  97/05/03 9:01:10' "$WORK/out" ||
    fail "no line of BETA.TXT in $(cat "$WORK/out")"
run_ 1 - '' --cp932
expect_same "$WORK/out" "$DRIVE_C/Kavru/Z97050390503.log"

# A report that cannot be written is a failure, and the change stays to be reported.
cp "$DRIVE_C/Kavru/czenkai.txt" "$WORK/before"
run_ 2 '' 'quindral-check: the report could not be written to standard output
quindral-check: the snapshot was not updated, as this run failed\n' --to-full --update
expect_same "$DRIVE_C/Kavru/czenkai.txt" "$WORK/before"

# --update, then the next run is quiet.
run_ 1 - '' --update
run_ 0 '' ''

# A damaged snapshot file: compared with the backup, and said so.
printf 'not a snapshot\r\n' >"$DRIVE_C/Kavru/czenkai.txt"
backup="ﾌｧｲﾙ C:\\\\Kavru\\\\czenkai.txt はｽﾅｯﾌﾟｼｮｯﾄの形式ではありません。
代わりにﾊﾞｯｸｱｯﾌﾟ C:\\\\Kavru\\\\czenkai.bak (97/05/03 9:05:03) と比較します。
quindral-check: the snapshot file C:\\\\Kavru\\\\czenkai.txt could not be used: compared with its backup C:\\\\Kavru\\\\czenkai.bak\n"
# The backup holds the scan before BETA.TXT: the comparison with it finds BETA.TXT.
run_ 1 - "$backup"
grep -q 'BETA.TXT' "$WORK/out" || fail "the backup's comparison lacks BETA.TXT"
echo "command_line: passed"
