#!/usr/bin/env bash
# Two runs at once on one drive, as two timers that fire together: each exits as its own
# comparison goes (never 2), neither sees a torn snapshot (which would send it the backup
# way and say so), the snapshot files stay whole, and a change is reported at least once. The clock stands still, so every
# scan is the first start's, byte for byte; a Windows folder of 3000 entries makes the
# runs overlap.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh" "$1"
unset DISPLAY WAYLAND_DISPLAY

run() {  # run NAME options...: in the background; its status goes to $WORK/NAME.status
    local name=$1
    shift
    (
        status=0
        NO_FAKE_STAT=1 "$FAKE_CLOCK" "1997-05-03 09:05:03" "$QUINDRAL" "$@" \
            >"$WORK/$name.out" 2>"$WORK/$name.err" </dev/null || status=$?
        echo "$status" >"$WORK/$name.status"
    ) &
}

make_drive
for i in $(seq 3000); do : >"$DRIVE_C/Windows/F$i.DLL"; done
touch -d "1997-05-03 09:02:44" "$DRIVE_C"/Windows/F*.DLL
fix_folder_times
run first
wait
[ "$(cat "$WORK/first.status")" = 0 ] || fail "first start: $(cat "$WORK/first.err")"
cp "$DRIVE_C/Kavru/czenkai.txt" "$WORK/snapshot"
expect_same "$DRIVE_C/Kavru/czenkai.bak" "$WORK/snapshot"

for round in 1 2 3 4 5; do
    run a --update
    run b --update --removed
    run c
    wait
    for name in a b c; do
        [ "$(cat "$WORK/$name.status")" = 0 ] ||
            fail "round $round, run $name: exit $(cat "$WORK/$name.status"): $(cat "$WORK/$name.err")"
        [ -s "$WORK/$name.err" ] && fail "round $round, run $name said: $(cat "$WORK/$name.err")"
        [ -s "$WORK/$name.out" ] && fail "round $round, run $name printed: $(cat "$WORK/$name.out")"
    done
    expect_same "$DRIVE_C/Kavru/czenkai.txt" "$WORK/snapshot"
    expect_same "$DRIVE_C/Kavru/czenkai.bak" "$WORK/snapshot"
    echo "round $round: three runs at once, all 0"
done
# No new file of a writer was left behind.
for entry in "$DRIVE_C"/Kavru/* "$DRIVE_C"/Kavru/.[!.]*; do
    [ -e "$entry" ] || continue
    case ${entry##*/} in
        czenkai.txt | czenkai.bak | Z97050390503.log) ;;
        *) fail "left in Kavru: ${entry##*/}" ;;
    esac
done

# A change met by two runs at once: each reports it (1) unless the other's update came
# before its own look (0); never both 0, and never 2.
set_file Windows/BETA.TXT "1997-05-03 09:01:10"
fix_folder_times
run a --update
run b --update
wait
reported=0
for name in a b; do
    case $(cat "$WORK/$name.status") in
        0) [ -s "$WORK/$name.out" ] && fail "the change, run $name: exit 0 with a report" ;;
        1)
            grep -q 'BETA.TXT' "$WORK/$name.out" || fail "run $name did not report BETA.TXT"
            reported=$((reported + 1))
            ;;
        *) fail "the change, run $name: exit $(cat "$WORK/$name.status"): $(cat "$WORK/$name.err")" ;;
    esac
    [ -s "$WORK/$name.err" ] && fail "the change, run $name said: $(cat "$WORK/$name.err")"
done
[ "$reported" -ge 1 ] || fail "neither run reported the change"
run after
wait
[ "$(cat "$WORK/after.status")" = 0 ] || fail "after the update: exit $(cat "$WORK/after.status")"
echo "two_at_once: passed"
