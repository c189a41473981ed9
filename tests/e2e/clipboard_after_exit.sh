#!/usr/bin/env bash
# The copied text outlives the program, as on Windows. Where no clipboard manager runs, a
# keeper process of the program's serves it until another program takes the clipboard;
# where one runs, the manager takes it over and no keeper is started. Either way the
# program ends at once with 0, and a shell that takes its output does not wait for what
# it leaves behind.
source "$(dirname "$0")/lib.sh" "$1"
start_display
make_drive
write_snapshot
fix_folder_times

KEEPER=$(dirname "$QUINDRAL")/quindral-clipboard
MANAGER_PID=
trap '[ -n "$MANAGER_PID" ] && kill "$MANAGER_PID" 2>/dev/null; cleanup' EXIT

keepers() { pgrep -f "^$KEEPER $DISPLAY " || true; }  # the keepers on this display
running() {  # an ended process may stay a zombie until it is reaped
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}

# Start, Compare, Copy to clipboard and Close, with the program's output taken by a
# command substitution: that ends only when every holder of the output has let it go,
# and expect_exit waits for it. $WORK/expected.clip is the copied text as UTF-8.
copy_and_close() {
    rm -f "$DRIVE_C"/Kavru/*.log
    (
        out=$(NO_FAKE_STAT=1 "$FAKE_CLOCK" "@1997-05-03 09:05:03" "$QUINDRAL" 2>&1) && code=0 || code=$?
        printf '%s' "$out" >"$WORK/app.out"
        exit "$code"
    ) &
    APP_PID=$!
    wait_for_window
    start_and_compare
    key alt+c
    {
        report_none_rewritten "9:05:0$S"
        printf "$WIN_FOLDER"; crlf
        entry_line 'C:\Windows\.<Dir>' "$(made_stamp "$DRIVE_C/Windows")"; crlf
        entry_line 'C:\Windows\..<Dir>' "$(made_stamp "$DRIVE_C/Windows")"; crlf
        entry_line 'C:\Windows\System<Dir>' '97/05/02 12:30:00'; crlf
        crlf
        printf "$SYS_FOLDER"; crlf
        entry_line 'C:\Windows\System\.<Dir>' "$(made_stamp "$DRIVE_C/Windows/System")"; crlf
        entry_line 'C:\Windows\System\..<Dir>' "$(made_stamp "$DRIVE_C/Windows/System")"; crlf
        entry_line 'C:\Windows\System\Kernel32.dll' '96/08/24 11:11:00'; crlf
        crlf
        printf "$CLOSING"; crlf
    } | iconv -f CP932 -t UTF-8 >"$WORK/expected.clip"
    copied_text >"$WORK/before"
    expect_same "$WORK/before" "$WORK/expected.clip"
    key alt+e
    expect_exit 0
}

# 1. No clipboard manager: the keeper serves the text, in each of its forms, the moment
# the program has ended. STRING is Latin-1, every other character a "?"; TEXT is the
# owner's choice, UTF-8 for a text beyond Latin-1.
copy_and_close
python3 -c 'import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode().encode("latin-1", "replace"))' \
    <"$WORK/expected.clip" >"$WORK/expected.latin1"
for case in UTF8_STRING:expected.clip STRING:expected.latin1 TEXT:expected.clip \
    'text/plain;charset=utf-8:expected.clip'; do
    target=${case%:*}
    xclip -selection clipboard -t "$target" -o >"$WORK/after" 2>/dev/null || fail "no $target after the program ended"
    expect_same "$WORK/after" "$WORK/${case##*:}"
done

# One keeper, holding nothing of the program's: its standard streams go nowhere, its one
# socket is its own connection, its directory is the root. (The test's clock, libfaketime,
# keeps a removed file of its own open in every program the test starts.)
kp=$(keepers)
[ "$(wc -w <<<"$kp")" -eq 1 ] || fail "keepers after the program ended: '$kp'"
sockets=0
for fd in /proc/"$kp"/fd/*; do
    target=$(readlink "$fd") || continue
    case "$fd:$target" in
        */[012]:/dev/null) ;;
        */[012]:*) fail "the keeper's standard stream ${fd##*/} is $target" ;;
        *:socket:*) sockets=$((sockets + 1)) ;;
        *:/dev/shm/faketime_shm_*) ;;
        *) fail "the keeper holds ${fd##*/}: $target" ;;
    esac
done
[ "$sockets" -eq 1 ] || fail "the keeper holds $sockets sockets"
[ "$(readlink /proc/"$kp"/cwd)" = / ] || fail "the keeper's directory is $(readlink /proc/"$kp"/cwd)"

# A SelectionClear that another client forged, not the server, leaves the keeper serving.
/usr/bin/python3 "$(dirname "$0")/forge_selection_clear.py" || fail "no SelectionClear could be sent"
sleep 0.5
running "$kp" || fail "the keeper ended on a forged SelectionClear"
xclip -selection clipboard -t UTF8_STRING -o >"$WORK/after" 2>/dev/null || fail "nothing served after a forged SelectionClear"
expect_same "$WORK/after" "$WORK/expected.clip"

# Another program takes the clipboard: the keeper ends.
printf 'taken by another program' | xclip -selection clipboard -i
for _ in $(seq 100); do
    running "$kp" || break
    sleep 0.1
done
running "$kp" && fail "the keeper did not end when another program took the clipboard"
[ "$(clipboard)" = "taken by another program" ] || fail "the clipboard is not the other program's"

# 2. A clipboard manager runs: it has the text when the program has ended, serves it, and
# no keeper was started.
/usr/bin/python3 "$(dirname "$0")/clipboard_manager.py" "$WORK/saved" >"$WORK/manager.out" 2>&1 &
MANAGER_PID=$!
for _ in $(seq 100); do
    grep -qx ready "$WORK/manager.out" && break
    kill -0 "$MANAGER_PID" 2>/dev/null || fail "the manager ended: $(cat "$WORK/manager.out")"
    sleep 0.1
done
grep -qx ready "$WORK/manager.out" || fail "the manager did not start"
copy_and_close
expect_same "$WORK/saved" "$WORK/expected.clip"
clipboard >"$WORK/after" || fail "nothing on the clipboard after the program ended"
expect_same "$WORK/after" "$WORK/expected.clip"
[ -z "$(keepers)" ] || fail "a keeper runs beside the manager: $(keepers)"
kill "$MANAGER_PID"
wait "$MANAGER_PID" 2>/dev/null || true
MANAGER_PID=
echo "clipboard_after_exit: passed"
