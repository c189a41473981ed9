#!/usr/bin/env bash
# quindral-check.exe, the Windows console program, under Wine with its standard output
# and standard error read through pipes, as a scheduled task's script reads them: the
# same UTF-8 bytes with LF as on Linux (no CR added by a text mode), with --cp932 the
# log file's bytes, and the exit statuses of a first start, a quiet run, a change, a
# removed entry and no Windows folder.
#   wine_pipe.sh quindral-check.exe WINE-PREFIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/lib/wine-env.sh
source "$here/../../tools/lib/wine-env.sh"
CHECK=$(readlink -f "$1")
WORK=$(mktemp -d /tmp/quindral-check-wine.XXXXXX)
# A prefix of this test's own, so that its drive A: is no other test's.
wine_env_init "$2"
DRIVE=$WORK/drive
trap 'rm -f "$WINEPREFIX/dosdevices/a:"; rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# run STATUS options...: the program with both streams read through pipes.
run() {
    local expected=$1 statuses
    shift
    rm -f "$WORK/err.pipe"
    mkfifo "$WORK/err.pipe"
    cat "$WORK/err.pipe" >"$WORK/err" &
    set +e
    "$WINE64" "$CHECK" "$@" </dev/null 2>"$WORK/err.pipe" | cat >"$WORK/out"
    statuses=("${PIPESTATUS[@]}")
    set -e
    wait
    [ "${statuses[0]}" = "$expected" ] ||
        fail "quindral-check.exe $*: exit ${statuses[0]}, not $expected: $(cat "$WORK/err")"
    echo "quindral-check.exe $*: exit $expected"
}
expect_bytes() {  # expect_bytes FILE EXPECTED-FILE WHAT
    cmp -s "$1" "$2" || {
        diff <(od -An -c "$2") <(od -An -c "$1") | head -20 >&2
        fail "$3: the bytes differ from the expected ones"
    }
}
expect_err() {  # expect_err TEXT: standard error, exactly (printf format)
    # shellcheck disable=SC2059 # the expected text is a format
    printf -- "$1" >"$WORK/expected.err"
    expect_bytes "$WORK/err" "$WORK/expected.err" "standard error"
}
log_file() {  # the one log file
    local logs=("$DRIVE"/Kavru/Z*.log)
    if [ "${#logs[@]}" != 1 ] || [ ! -f "${logs[0]}" ]; then fail "not one log file: ${logs[*]}"; fi
    echo "${logs[0]}"
}

# No drive A:, and Wine's C: holds no Kernel32.dll in \Windows\System: no Windows folder.
rm -f "$WINEPREFIX/dosdevices/a:"
run 2 --update
head -n1 "$WORK/err" | grep -qx 'Windows ﾌｫﾙﾀﾞが見つかりません。次の場所を探しました。' ||
    fail "no Windows folder: $(cat "$WORK/err")"
[ -s "$WORK/out" ] && fail "no Windows folder: something on standard output"

mkdir -p "$DRIVE/Windows/System"
: >"$DRIVE/Windows/System/Kernel32.dll"
: >"$DRIVE/Windows/OMEGA.EXE"
ln -sfn "$DRIVE" "$WINEPREFIX/dosdevices/a:"
run 0
expect_err 'quindral-check: no snapshot yet: this scan of A:\\Windows is now the snapshot A:\\Kavru\\czenkai.txt; nothing was compared\n'
[ -s "$WORK/out" ] && fail "first start: something on standard output"
[ -s "$DRIVE/Kavru/czenkai.txt" ] || fail "first start: no snapshot"

run 0
expect_err ''
[ -s "$WORK/out" ] && fail "quiet run: something on standard output"

# BETA.TXT added at 1997-05-03 9:01:10 (Japan's time), OMEGA.EXE removed.
rm "$DRIVE/Windows/OMEGA.EXE"
: >"$DRIVE/Windows/BETA.TXT"
touch -d "1997-05-03 00:01:10 UTC" "$DRIVE/Windows/BETA.TXT"
rm -f "$DRIVE"/Kavru/Z*.log
run 1 --cp932
expect_err ''
expect_bytes "$WORK/out" "$(log_file)" "--cp932 against the log file"
rm -f "$DRIVE"/Kavru/Z*.log
run 1
iconv -f CP932 -t UTF-8 "$(log_file)" | sed 's/\r$//' >"$WORK/log.utf8"
expect_bytes "$WORK/out" "$WORK/log.utf8" "UTF-8 against the log file"
grep -q $'\r' "$WORK/out" && fail "a CR in the UTF-8 report"
printf '       %-35s  %s\n' 'A:\Windows\BETA.TXT' '97/05/03 9:01:10' >"$WORK/beta"
grep -qxF -f "$WORK/beta" "$WORK/out" || fail "no line of BETA.TXT in $(cat "$WORK/out")"
run 1 --removed --update
tail -n 3 "$WORK/out" | head -n 2 >"$WORK/heading"
printf '削除されたもの\n\n' >"$WORK/expected.heading"
expect_bytes "$WORK/heading" "$WORK/expected.heading" "the removed entries' heading"
tail -n 1 "$WORK/out" | grep -q '^       A:\\Windows\\OMEGA.EXE  ' || fail "OMEGA.EXE not removed: $(cat "$WORK/out")"
run 0 --removed
expect_err ''
echo "wine_pipe: passed"
