#!/usr/bin/env bash
# The release program as a user starts it, over a demonstration drive on a virtual
# display: build-release/quindral by hand, and the unpacked package's program through the
# Exec line of its desktop entry, as the menu would. Each goes through Start, Compare and
# Copy, writes its log file, ends with 0 on Close, prints nothing, and leaves the copied
# text to its clipboard keeper: the one beside it in the build, the one in libexec in the
# package. The window's class is the one the entry's StartupWMClass names, which ties the
# window to its menu entry.
source "$(dirname "$0")/lib.sh" "$1"
start_display
unpack

COMMAND=("$RELEASE/quindral")
compare_and_close "$RELEASE/quindral-clipboard"
echo "build-release/quindral: exit 0, no output"

exec_command "$ROOT/$ENTRY"
PATH=$ROOT/usr/bin:$PATH
[ "$(command -v "${COMMAND[0]}")" = "$ROOT/usr/bin/quindral" ] ||
    fail "Exec=${COMMAND[*]} does not start the package's program"
compare_and_close "$ROOT/usr/libexec/quindral/quindral-clipboard"
echo "Exec=${COMMAND[*]} of the unpacked package: exit 0, no output"
class=$(entry_value StartupWMClass "$ROOT/$ENTRY")
[[ $WM_CLASS == *", \"$class\"" ]] || fail "the window's $WM_CLASS is not StartupWMClass=$class"
echo "run: passed"
