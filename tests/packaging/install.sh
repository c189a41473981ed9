#!/usr/bin/env bash
# Under CI (CI=true) only, as it changes the system: installs the package with apt-get as
# a user would, starts the installed program through its desktop entry over a
# demonstration drive, removes the package again, and checks that the installed
# packages and the package's files are as they were before. Elsewhere it is skipped.
source "$(dirname "$0")/lib.sh" "$1"
if [ "${CI:-}" != true ]; then
    echo "skipped: installs the package only under CI=true"
    exit 77
fi
[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"
export DEBIAN_FRONTEND=noninteractive
installed() { dpkg-query -W -f='${db:Status-Abbrev}' quindral 2>/dev/null | grep -q '^ii'; }
# A run cut short by its time-out leaves the package in; this machine is CI's own.
if dpkg-query -W quindral >/dev/null 2>&1; then
    echo "Removing a quindral package left by an earlier run"
    apt-get purge -y -q quindral >/dev/null
fi
state() { dpkg-query -W -f='${Package}:${Architecture} ${Version} ${db:Status-Abbrev}\n' | sort; }
state >"$WORK/before"
dpkg-deb -c "$DEB" | awk '$6 !~ /\/$/ { print substr($6, 2) }' >"$WORK/files"

remove() {
    installed && apt-get purge -y -q quindral >"$WORK/purge.log" 2>&1
    # Whatever apt-get brought in for the package goes too.
    comm -13 "$WORK/before" <(state) | cut -d' ' -f1 | xargs -r apt-get purge -y -q >>"$WORK/purge.log" 2>&1
}
trap 'remove || true; cleanup' EXIT

echo "== apt-get install $DEB"
apt-get install -y -q --no-install-recommends "$DEB" >"$WORK/install.log" 2>&1 ||
    fail "apt-get install failed: $(tail -n 20 "$WORK/install.log")"
installed || fail "the package is not installed"
while read -r f; do [ -e "$f" ] || fail "$f not installed"; done <"$WORK/files"

start_display
exec_command /$ENTRY
[ "$(command -v "${COMMAND[0]}")" = /usr/bin/quindral ] || fail "Exec=${COMMAND[*]} does not start /usr/bin/quindral"
compare_and_close /usr/libexec/quindral/quindral-clipboard
echo "Exec=${COMMAND[*]} of the installed package: exit 0, no output"

echo "== apt-get purge quindral"
remove || fail "removing the package failed: $(tail -n 20 "$WORK/purge.log")"
while read -r f; do [ ! -e "$f" ] || fail "$f left behind"; done <"$WORK/files"
diff "$WORK/before" <(state) >&2 || fail "the installed packages are not as they were"
echo "install: passed"
