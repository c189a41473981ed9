#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo as packaged: both validators without an
# error, a warning or a hint, and the two agreeing with each other and with the files
# the package holds (the program the entry starts, the icon it names).
source "$(dirname "$0")/lib.sh" "$1"
unpack
entry=$ROOT/$ENTRY
metainfo=$(ls "$ROOT"/usr/share/metainfo/*.metainfo.xml)

echo "== desktop-file-validate $ENTRY"
desktop-file-validate "$entry" >"$WORK/entry.out" 2>&1 || true
cat "$WORK/entry.out"
[ ! -s "$WORK/entry.out" ] || fail "desktop-file-validate has something to say"

echo "== appstreamcli validate --no-net ${metainfo#"$ROOT"/}"
status=0
appstreamcli validate --no-net "$metainfo" >"$WORK/metainfo.out" 2>&1 || status=$?
cat "$WORK/metainfo.out"
[ "$status" -eq 0 ] || fail "appstreamcli validate failed ($status)"
! grep -qE '^[EW]: ' "$WORK/metainfo.out" || fail "appstreamcli validate left an error or a warning"

# The entry's Exec finds the package's program; its Icon is in the theme at every size.
exec_command "$entry"
[ "${COMMAND[0]}" = quindral ] && [ -x "$ROOT/usr/bin/quindral" ] || fail "Exec=${COMMAND[*]}"
icon=$(entry_value Icon "$entry")
for dir in 16x16 32x32 48x48 64x64 128x128 256x256; do
    [ -f "$ROOT/usr/share/icons/hicolor/$dir/apps/$icon.png" ] || fail "no $dir icon $icon.png"
done
[ -f "$ROOT/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg"
[ "$(entry_value Name "$entry")" = Quindral ] || fail "Name=$(entry_value Name "$entry")"
for key in 'Name\[ja\]' 'Comment' 'Comment\[ja\]'; do
    [ -n "$(entry_value "$key" "$entry")" ] || fail "no $key in the desktop entry"
done

# The metainfo names its file, the entry it launches and the program it provides.
xml() { python3 -c 'import sys, xml.etree.ElementTree as t; print(t.parse(sys.argv[1]).findtext(sys.argv[2]) or "")' "$metainfo" "$1"; }
id=$(xml id)
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "file $(basename "$metainfo") for id $id"
[ "$(xml launchable)" = "$(basename "$ENTRY")" ] || fail "launchable $(xml launchable)"
[ "$(xml provides/binary)" = "${COMMAND[0]}" ] || fail "provides binary $(xml provides/binary)"
[ -n "$(xml metadata_license)" ] || fail "no metadata_license"
echo "metadata: passed"
