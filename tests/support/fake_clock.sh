#!/usr/bin/env bash
# tools/lib/fake-clock, the clock of the tests that run the real programs: the time it
# sets, the program's exit status, standard input and TERM passed through; a name that a
# killed run left in /dev/shm does not stop it (the faketime command ended there with
# "sem_open: File exists"); and it leaves nothing of its own there.
#   fake_clock.sh
set -euo pipefail
CLOCK=$(cd "$(dirname "$0")/../../tools/lib" && pwd)/fake-clock
export TZ=UTC
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

out=$("$CLOCK" "1997-05-03 09:05:03" date "+%F %T")
[ "$out" = "1997-05-03 09:05:03" ] || fail "the clock read '$out'"
"$CLOCK" "@1997-05-03 09:05:03" sh -c 'exit 3' && code=0 || code=$?
[ "$code" = 3 ] || fail "exit status $code, not the program's 3"
out=$(printf 'from the caller\n' | "$CLOCK" "1997-05-03 09:05:03" cat)
[ "$out" = "from the caller" ] || fail "standard input read '$out'"
"$CLOCK" "1997-05-03 09:05:03" sleep 60 &
clock=$!
sleep 0.3
kill "$clock"
wait "$clock" && code=0 || code=$?
[ "$code" = 143 ] || fail "after TERM exit status $code"
pgrep -f "^sleep 60$" >/dev/null && fail "TERM did not reach the program"

# A program that starts another one (as Wine's do) makes a pair of names after its own
# process id; none stays behind.
pid=$("$CLOCK" "1997-05-03 09:05:03" sh -c 'echo $$; date >/dev/null')
for name in "sem.faketime_sem_$pid" "faketime_shm_$pid"; do
    [ ! -e "/dev/shm/$name" ] || fail "/dev/shm/$name left behind"
done

# Names taken: in a process-id space of its own the program's id is a small number, whose
# names a killed run left behind.
if ! unshare --pid --fork --mount-proc true 2>/dev/null; then
    echo "no process-id space of our own here: the taken names were not tried"
    exit 0
fi
planted=()
for n in $(seq 1 20); do
    for name in "sem.faketime_sem_$n" "faketime_shm_$n"; do
        [ -e "/dev/shm/$name" ] && continue # not ours to replace
        head -c 32 /dev/zero >"/dev/shm/$name"
        planted+=("/dev/shm/$name")
    done
done
trap 'rm -f "${planted[@]}"' EXIT
out=$(unshare --pid --fork --mount-proc "$CLOCK" "1997-05-03 09:05:03" \
    sh -c 'date "+%F %T"; date "+%F %T"' 2>&1) || fail "with the names taken: $out"
[ "$out" = $'1997-05-03 09:05:03\n1997-05-03 09:05:03' ] || fail "with the names taken: '$out'"
echo "ok"
