#!/usr/bin/env bash
# quindral-check.exe writing to a console under Wine (a terminal, read off tmux's screen):
# the report reads as the same text as through a pipe, in UTF-8 and with --cp932 alike,
# as the console's output code page is set to the text's own for the write; and the
# console has its own code page back after the program.
#   wine_console.sh quindral-check.exe WINE-PREFIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/lib/wine-env.sh
source "$here/../../tools/lib/wine-env.sh"
CHECK=$(readlink -f "$1")
WORK=$(mktemp -d /tmp/quindral-check-console.XXXXXX)
SESSION=quindral-check-console-$$
wine_env_init "$2"
DRIVE=$WORK/drive
trap 'tmux kill-session -t "$SESSION" 2>/dev/null || true; rm -f "$WINEPREFIX/dosdevices/a:"; rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# The clock stands still, so that every run scans at the same time.
clock=(env DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 "$here/../../tools/lib/fake-clock" "1997-05-03 09:05:03")

mkdir -p "$DRIVE/Windows/System"
: >"$DRIVE/Windows/System/Kernel32.dll"
ln -sfn "$DRIVE" "$WINEPREFIX/dosdevices/a:"
"${clock[@]}" "$WINE64" "$CHECK" </dev/null >/dev/null 2>&1 || fail "no first start"
: >"$DRIVE/Windows/BETA.TXT"

# The text through a pipe.
"${clock[@]}" "$WINE64" "$CHECK" --no-log </dev/null >"$WORK/piped" 2>&1 || [ $? = 1 ] || fail "piped run"
{
    cat "$WORK/piped"
    echo "exit 1"
    cat "$WORK/piped"
    echo "exit 1"
} | sed '/^$/d' >"$WORK/expected" # the screen's capture is read without empty lines

# On the console: its code page, both runs, its code page again.
cat >"$WORK/session.sh" <<SESSION_END
"$WINE64" cmd /c chcp
"\$@" --no-log; echo "exit \$?"
"\$@" --no-log --cp932; echo "exit \$?"
"$WINE64" cmd /c chcp
echo "session done"
sleep 600
SESSION_END
tmux new-session -d -s "$SESSION" -x 200 -y 100 bash "$WORK/session.sh" "${clock[@]}" "$WINE64" "$CHECK"
for _ in $(seq 300); do
    tmux capture-pane -p -t "$SESSION" -S - | grep -q '^session done$' && break
    sleep 0.1
done
tmux capture-pane -p -t "$SESSION" -S - | sed -e '/^session done$/,$d' -e '/^$/d' >"$WORK/screen"
before=$(head -n1 "$WORK/screen")
after=$(tail -n1 "$WORK/screen")
if [ -z "$before" ] || [ "$before" != "$after" ]; then
    fail "the console's code page: '$before' before, '$after' after"
fi
sed -e '1d' -e '$d' "$WORK/screen" >"$WORK/report"
cmp -s "$WORK/report" "$WORK/expected" || {
    diff "$WORK/expected" "$WORK/report" | head -20 >&2
    fail "the console's text differs from the piped one"
}
echo "wine_console: passed"
