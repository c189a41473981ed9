#!/usr/bin/env bash
# The systemd user timer and service the package carries as examples, as a user puts them
# in ~/.config/systemd/user: systemd's own checker finds nothing to say of them (the man
# page they name included), enabling the timer hooks it to timers.target, the service
# runs the package's quindral-check by a name systemd finds in /usr/bin, and nothing in
# it turns an exit status other than 0 into success, since a failed unit is how the user
# hears of a change; its command is quiet while nothing changes and fails when something
# does. Skipped where systemd-analyze is not installed.
source "$(dirname "$0")/lib.sh" "$1"
command -v systemd-analyze >/dev/null && command -v systemctl >/dev/null || {
    echo "skipped: no systemd-analyze here"
    exit 77
}
unpack
examples=$ROOT/usr/share/doc/quindral/examples
service=$examples/quindral-check.service
timer=$examples/quindral-check.timer
[ -f "$service" ] && [ -f "$timer" ] || fail "no quindral-check.service and .timer in ${examples#"$ROOT"}"

# The service's one command: a bare name, which systemd looks up in its fixed path
# (/usr/local/bin, /usr/bin, ...) and so finds where the package put it.
mapfile -t exec_lines < <(grep -E '^ExecStart=' "$service")
[ ${#exec_lines[@]} -eq 1 ] || fail "not one ExecStart line: ${exec_lines[*]}"
read -r -a command <<<"${exec_lines[0]#ExecStart=}"
[ "${command[0]}" = quindral-check ] || fail "ExecStart runs ${command[0]}, not quindral-check (a leading - would hide a failure)"
[ -x "$ROOT/usr/bin/quindral-check" ] || fail "the package has no /usr/bin/quindral-check"
! grep -qE '^(SuccessExitStatus|RestartPreventExitStatus)=' "$service" ||
    fail "the service takes another exit status than 0 for success: $(grep -E '^(SuccessExitStatus|RestartPreventExitStatus)=' "$service")"
[ "$(sed -n 's/^Type=//p' "$service")" = oneshot ] || fail "the service is no oneshot: the timer would not see it end"
grep -qxF 'Unit=quindral-check.service' "$timer" || ! grep -q '^Unit=' "$timer" ||
    fail "the timer starts another unit: $(grep '^Unit=' "$timer")"

# systemd-analyze verify needs the program at the command's path, which outside the
# package's install is the unpacked one; the rest of both files stays as shipped. It
# also runs man on the Documentation= page, here the package's.
units=$WORK/units
mkdir -p "$units"
sed "s|^ExecStart=quindral-check|ExecStart=$ROOT/usr/bin/quindral-check|" "$service" >"$units/quindral-check.service"
cp "$timer" "$units/"
echo "== systemd-analyze --user verify quindral-check.timer quindral-check.service"
status=0
(cd "$units" && MANPATH=$ROOT/usr/share/man systemd-analyze --user verify \
    ./quindral-check.timer ./quindral-check.service) >"$WORK/verify" 2>&1 || status=$?
cat "$WORK/verify"
[ "$status" -eq 0 ] || fail "systemd-analyze verify failed ($status)"
[ ! -s "$WORK/verify" ] || fail "systemd-analyze verify has something to say"

# Enabled as a user enables it, in a root of its own: the timer is wanted by timers.target.
root=$WORK/systemd-root
mkdir -p "$root/etc/systemd/user"
cp "$service" "$timer" "$root/etc/systemd/user/"
systemctl --global --root="$root" enable quindral-check.timer >"$WORK/enable" 2>&1 ||
    fail "systemctl enable failed: $(cat "$WORK/enable")"
[ "$(readlink "$root/etc/systemd/user/timers.target.wants/quindral-check.timer")" = /etc/systemd/user/quindral-check.timer ] ||
    fail "enabling the timer does not hook it to timers.target: $(find "$root" -type l)"

# The service's command as the unit runs it, the package's program in place of the name,
# from the home folder, over a drive C: of its own: the first run takes the snapshot and
# prints nothing on standard output; an unchanged folder gives 0 and no word at all; an
# added file gives 1 (the unit fails) and the report's line for it; and no run leaves a
# log file.
make_drive
mkdir -p "$WORK/home"
run_service() {  # run_service expected-status
    local status=0
    (cd "$WORK/home" && "$ROOT/usr/bin/quindral-check" "${command[@]:1}") >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" -eq "$1" ] || fail "${command[*]} exited with $status, not $1: $(cat "$WORK/out" "$WORK/err")"
}
run_service 0
[ ! -s "$WORK/out" ] || fail "the first run printed a report: $(cat "$WORK/out")"
run_service 0
[ ! -s "$WORK/out" ] && [ ! -s "$WORK/err" ] || fail "an unchanged folder was not quiet: $(cat "$WORK/out" "$WORK/err")"
set_file Windows/System/New.dll "1997-05-03 09:05:02"
run_service 1
grep -qxF '       C:\Windows\System\New.dll            97/05/03 9:05:02' "$WORK/out" ||
    fail "the report lacks the added file: $(cat "$WORK/out")"
[ "$(cd "$DRIVE_C/Kavru" && LC_ALL=C ls)" = $'czenkai.bak\nczenkai.txt' ] ||
    fail "the data folder holds more than the snapshot: $(ls "$DRIVE_C/Kavru")"
echo "systemd: passed"
