#!/usr/bin/env bash
# The program as met from a terminal: --help and --version print and end at once, with a
# display or without one (no window opens); without a display it says in one line that
# it needs one and that quindral-check does not, and ends with 1 instead of the
# toolkit's abort; an argument it does not know gets the usage on standard error and 2,
# the toolkit's own options still pass; a help that cannot be written is a failure. The texts are written out byte for byte.
source "$(dirname "$0")/lib.sh" "$1"
start_display
real_display=$DISPLAY

usage='Usage: quindral [--help | --version]\n'
# shellcheck disable=SC2016 # $WINEPREFIX is the help's own text
help="$usage"'Shows in a window which entries of the Windows folder and of its System subfolder
were added or rewritten since the last snapshot, and saves each report as a log file
in the folder Kavru at the root of the Windows drive. The drives are those of the
Wine prefix ($WINEPREFIX, by default ~/.wine). It needs a desktop (a display).

  --help     print this help and exit
  --version  print the version and exit

The toolkit'"'"'s own options (such as -platform or -display) are taken as well.
Exit status: 0 when the window was closed, 1 when no display could be opened,
2 for an argument it does not know. See quindral(1), and quindral-check(1) for the
same comparison without a window.\n'
no_display='quindral: this is a desktop program and needs a display; none could be opened (quindral-check works without one)\n'

# case display status stdout stderr arguments...: display is "none" (no DISPLAY or
# WAYLAND_DISPLAY), "gone" (a DISPLAY nobody serves), "real", or "full" (the real one,
# standard output to /dev/full); the texts are printf formats, \n a line end.
# shellcheck disable=SC2059 # the expected texts are formats
case_() {
    local display=$1 status=$2 out=$3 err=$4 output=$WORK/out actual=0
    shift 4
    printf -- "$out" >"$WORK/expected.out"
    printf -- "$err" >"$WORK/expected.err"
    local environment=(env -u WAYLAND_DISPLAY DISPLAY="$real_display")
    case $display in
        none) environment=(env -u WAYLAND_DISPLAY -u DISPLAY) ;;
        gone) environment=(env -u WAYLAND_DISPLAY DISPLAY=:97) ;;
        full) output=/dev/full ;;
    esac
    : >"$WORK/out"
    timeout 60 "${environment[@]}" "$QUINDRAL" "$@" >"$output" 2>"$WORK/err" || actual=$?
    local what="[$display] quindral $*"
    [ "$actual" = "$status" ] || fail "$what: exit $actual, not $status; stderr: $(cat "$WORK/err")"
    cmp -s "$WORK/out" "$WORK/expected.out" ||
        fail "$what: standard output: $(diff "$WORK/expected.out" "$WORK/out")"
    cmp -s "$WORK/err" "$WORK/expected.err" ||
        fail "$what: standard error: $(diff "$WORK/expected.err" "$WORK/err")"
    [ -z "$(windows_named Quindral)" ] || fail "$what left a window"
    echo "$what: exit $status"
}

case_ none 0 "$help" '' --help
case_ none 0 'quindral 0.1.0\n' '' --version
case_ real 0 "$help" '' --help
case_ real 0 'quindral 0.1.0\n' '' --version
case_ real 0 'quindral 0.1.0\n' '' -platform xcb --version
case_ none 1 '' "$no_display"
case_ gone 1 '' "$no_display"
case_ none 1 '' "$no_display" --bogus
case_ real 2 '' "quindral: unknown argument '--bogus'\\n$usage" --bogus
case_ real 2 '' "quindral: unknown argument '-h'\\n$usage" -h
case_ real 2 '' "quindral: unknown argument 'report.txt'\\n$usage" -platform xcb report.txt
case_ full 2 '' '' --version
case_ full 2 '' '' --help
echo "command_line: passed"
