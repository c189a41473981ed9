#!/usr/bin/env bash
# Makes what a Windows user downloads (run by the 64-bit Windows build's target
# windows_package, which tools/build-windows.sh builds):
#   package.sh VERSION X64-PROGRAM X86-PROGRAM X64-CHECK X86-CHECK ZIP SETUP
# ZIP holds quindral-VERSION/ with readme.txt, and in x64\ and x86\ quindral.exe and the
# console program quindral-check.exe (the programs stripped); SETUP is the 64-bit
# installer of the 64-bit programs (quindral.nsi).
#
# The read-me is shipped as UTF-8 with a byte order mark and CR LF line ends: it holds
# Japanese and English, so it must read right on a Windows of any language, which code
# page 932 would not; Notepad takes UTF-8 for what it is by the mark (Notepads before
# Windows 10 1903 take unmarked text for the ANSI code page) and shows a text without
# CR as one line before Windows 10 1809.
set -euo pipefail
if [ $# -ne 7 ]; then
    echo "usage: $0 VERSION X64-PROGRAM X86-PROGRAM X64-CHECK X86-CHECK ZIP SETUP" >&2
    exit 2
fi
version=$1
here=$(cd "$(dirname "$0")" && pwd)
x64=$(readlink -f "$2")
x86=$(readlink -f "$3")
x64_check=$(readlink -f "$4")
x86_check=$(readlink -f "$5")
zip=$(readlink -f "$6")
setup=$(readlink -f "$7")

stage=$(mktemp -d "${TMPDIR:-/tmp}/quindral-package.XXXXXX")
trap 'rm -rf "$stage"' EXIT
top=$stage/quindral-$version
mkdir -p "$top/x64" "$top/x86"
# Without the symbols and the debugging sections, which only a debugger reads: half the
# size (1.4 MB to 0.69 MB each). strip would stamp the file with the time of the strip;
# SOURCE_DATE_EPOCH keeps the link's stamp, so the same build gives the same bytes.
pe_stamp() { # the TimeDateStamp of a PE file's header
    local header
    header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    od -An -tu4 -j$((header + 8)) -N4 "$1" | tr -d ' '
}
strip_program() { # strip_program MINGW-PREFIX PROGRAM OUTPUT
    SOURCE_DATE_EPOCH=$(pe_stamp "$2") "$1-strip" --strip-all -o "$3" "$2"
}
strip_program x86_64-w64-mingw32 "$x64" "$top/x64/quindral.exe"
strip_program x86_64-w64-mingw32 "$x64_check" "$top/x64/quindral-check.exe"
strip_program i686-w64-mingw32 "$x86" "$top/x86/quindral.exe"
strip_program i686-w64-mingw32 "$x86_check" "$top/x86/quindral-check.exe"
{
    printf '\xef\xbb\xbf'
    sed "s/@VERSION@/$version/g; s/\$/\r/" "$here/readme.txt"
} >"$top/readme.txt"

# -X: no Unix owners or extra times, which Windows does not read.
rm -f "$zip"
(cd "$stage" && zip -q -X "$zip" "quindral-$version/readme.txt" \
    "quindral-$version/x64/quindral.exe" "quindral-$version/x64/quindral-check.exe" \
    "quindral-$version/x86/quindral.exe" "quindral-$version/x86/quindral-check.exe")

rm -f "$setup"
makensis -V2 -DVERSION="$version" -DPROGRAM="$top/x64/quindral.exe" \
    -DCHECK="$top/x64/quindral-check.exe" \
    -DREADME="$top/readme.txt" -DICON="$here/../../app/Quindral.ico" \
    -DOUTFILE="$setup" "$here/quindral.nsi"
