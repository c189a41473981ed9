#!/usr/bin/env bash
# The zip a Windows user downloads: its files, the builds' own programs in it, stripped
# (the 64-bit ones under x64, the 32-bit ones under x86; the window a GUI program,
# quindral-check a console one), and the read-me as Notepad needs it (UTF-8 with its
# mark, CR LF) saying the things a user must know, byte for byte.
#   zip.sh ZIP X64-PROGRAM X86-PROGRAM X64-CHECK X86-CHECK OBJDUMP VERSION
set -euo pipefail
zip=$1 x64=$2 x86=$3 x64_check=$4 x86_check=$5 objdump=$6 version=$7
work=$(mktemp -d /tmp/quindral-zip.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ -f "$zip" ] || fail "no $zip (bash tools/build-windows.sh makes it)"

top=quindral-$version
unzip -Z1 "$zip" >"$work/list"
printf '%s\n' "$top/readme.txt" "$top/x64/quindral.exe" "$top/x64/quindral-check.exe" \
    "$top/x86/quindral.exe" "$top/x86/quindral-check.exe" >"$work/expected"
diff "$work/expected" "$work/list" >&2 || fail "the zip's files differ (< expected, > zipped)"
unzip -q "$zip" -d "$work"

# The builds' programs, stripped of their symbols and debugging sections, with the
# link's time stamp.
pe_stamp() {
    local header
    header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    od -An -tu4 -j$((header + 8)) -N4 "$1" | tr -d ' '
}
# program in the zip, the build's program, its MinGW, its format, its subsystem
programs=(
    "x64/quindral.exe       $x64       x86_64-w64-mingw32 pei-x86-64 Windows GUI"
    "x64/quindral-check.exe $x64_check x86_64-w64-mingw32 pei-x86-64 Windows CUI"
    "x86/quindral.exe       $x86       i686-w64-mingw32   pei-i386   Windows GUI"
    "x86/quindral-check.exe $x86_check i686-w64-mingw32   pei-i386   Windows CUI"
)
for row in "${programs[@]}"; do
    read -r name build mingw format subsystem <<<"$row"
    zipped=$work/$top/$name
    SOURCE_DATE_EPOCH=$(pe_stamp "$build") "$mingw-strip" --strip-all -o "$work/stripped.exe" "$build"
    cmp "$work/stripped.exe" "$zipped" || fail "${name/\//\\} is not the build's $build, stripped"
    ! "$objdump" -h "$zipped" | grep -q ' \.debug_' || fail "${name/\//\\} keeps debugging sections"
    ! "$objdump" -f "$zipped" | grep -q HAS_SYMS || fail "${name/\//\\} keeps its symbols"
    "$objdump" -f "$zipped" | grep -q "file format $format\$" || fail "${name/\//\\} is no $format program"
    # A console program gets a console and its standard streams where it is started;
    # the window must not open one.
    "$objdump" -p "$zipped" >"$work/headers"
    grep -qE "^Subsystem[[:space:]]+[0-9a-f]+[[:space:]]+\\($subsystem\\)\$" "$work/headers" ||
        fail "${name/\//\\} is no ($subsystem) program: $(grep '^Subsystem' "$work/headers")"
done

# Both programs as unpacked still tell Windows how they want to be run.
python3 "$(dirname "$0")/../../../tools/ctest/check_manifest.py" "$work/$top/x64/quindral.exe" \
    "$work/$top/x86/quindral.exe" >&2 || fail "a program's manifest is not as wanted"

readme=$work/$top/readme.txt
[ "$(head -c3 "$readme" | od -An -tx1)" = " ef bb bf" ] || fail "the read-me has no UTF-8 mark"
iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null || fail "the read-me is no UTF-8"
# Every line ends in CR LF, the last one too.
! LC_ALL=C grep -qv $'\r$' "$readme" || fail "a line of the read-me ends without CR"
[ "$(tail -c2 "$readme" | od -An -tx1)" = " 0d 0a" ] || fail "the read-me's last line has no CR LF"
! grep -q @VERSION@ "$readme" || fail "the read-me keeps @VERSION@"

# Lines a user must find, as the bytes that must stand there (each with its CR).
lines=(
    $'\xef\xbb\xbfQuindral '"$version"$' for Windows\r'
    # ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ in half-width katakana, as the window's caption shows it
    $'  \xef\xbd\xb8\xef\xbe\x98\xef\xbd\xaf\xef\xbe\x8c\xef\xbe\x9f\xef\xbe\x8e\xef\xbe\x9e\xef\xbd\xb0\xef\xbe\x84\xef\xbe\x9e\xe3\x81\xab\xef\xbd\xba\xef\xbe\x8b\xef\xbe\x9f\xef\xbd\xb0 (Alt+C)  表示の先頭 10000 バイト分をクリップボードにコピーします。\r'
    $'                            コピーは Quindral を閉じた後もクリップボードに残ります。\r'
    $'■ インストールは不要です\r'
    $'  x64\\quindral.exe   64 ビット版 Windows 用\r'
    $'  x86\\quindral.exe   32 ビット版 Windows 用（64 ビット版 Windows でも動きます）\r'
    $'書き込むファイルはすべて、そのドライブのルートの Kavru フォルダー（例: C:\\Kavru）に\r'
    $'（スナップショットとログ）は残します。不要なら手で削除してください。\r'
    $'                            clipboard. The copy stays on the clipboard after Quindral ends.\r'
    $'■ No installation needed\r'
    $'Every file it writes goes into the folder Kavru at the root of that drive (for example\r'
    $'snapshots and logs); delete that by hand if you no longer need it. With /S the installer\r'
    "quindral-$version-setup-x64.exe installs Quindral for the current user alone, with no"$'\r'
    # quindral-check.exe: where it is, what its exit status says, a task that runs it
    $'どちらのフォルダーにも、同じ比較をウィンドウなしで行う quindral-check.exe があります（下記）。\r'
    $'タスク スケジューラでは、終了コードが「前回の実行結果」に 0x0、0x1、0x2 と表示されます。\r'
    $'Each folder also holds quindral-check.exe, the same comparison without a window (below).\r'
    $'Task Scheduler shows the exit status as the task\'s Last Run Result: 0x0, 0x1 or 0x2.\r'
    $'  schtasks /create /tn Quindral /sc daily /st 09:00 /tr "\\"%LOCALAPPDATA%\\Programs\\Quindral\\quindral-check.exe\\""\r'
    $'  %LOCALAPPDATA%\\Programs\\Quindral   quindral.exe, quindral-check.exe, readme.txt, uninstall.exe\r'
)
for line in "${lines[@]}"; do
    LC_ALL=C grep -qxF -- "$line" "$readme" || fail "the read-me lacks the line: $line"
done
echo "zip: passed"
