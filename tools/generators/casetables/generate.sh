#!/usr/bin/env bash
# Regenerates platform/rtl/CaseTable.hpp and CaseTable.cpp from Windows' own case mapping:
# builds casedump.exe, runs it under Wine, writes the tables, and checks the written code
# against the dump for every UTF-16 unit before it replaces the files in the tree.
# Needs what `tools/setup.sh windows` installs.
#
#   tools/generators/casetables/generate.sh [WINEPREFIX]   # an existing wine-env.sh prefix saves ~10 s
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
here=$root/tools/generators/casetables

work=$(mktemp -d)
prefix=${1:-$work/prefix}
cleanup() {
    # Our own prefix's server must be gone before its folder; a given prefix's is left alone.
    if [ "$prefix" = "$work/prefix" ] && [ -n "${WINEPREFIX-}" ]; then wine_env_server_stop; fi
    rm -rf "$work"
}
trap cleanup EXIT

x86_64-w64-mingw32-gcc -O1 -Wall -Wextra -Werror -o "$work/casedump.exe" "$here/casedump.c"

# shellcheck source=tools/lib/wine-env.sh
source "$root/tools/lib/wine-env.sh"
wine_env_init "$prefix"
"$WINE64" "$work/casedump.exe" >"$work/pairs.txt"

written=$work/tree/platform/rtl
mkdir -p "$written"
python3 "$here/write_tables.py" "$work/pairs.txt" "$written"

flags=(-std=c++20 -Wall -Wextra -Werror -I "$work/tree")
g++ "${flags[@]}" -c -o "$work/CaseTable.o" "$written/CaseTable.cpp"
g++ "${flags[@]}" -o "$work/check" "$here/check.cpp" "$work/CaseTable.o"
"$work/check" "$work/pairs.txt"

mkdir -p "$root/platform/rtl"
cp "$written/CaseTable.hpp" "$written/CaseTable.cpp" "$root/platform/rtl/"
