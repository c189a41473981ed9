#!/usr/bin/env bash
# `cmake --install --strip` of the release folder, as a user installs for themselves
# alone: the same files as the package under its prefix, byte for byte where the package
# has no say of its own (the manual page, the notices), the programs stripped as the
# package's are; and the manual page reads without a word from man or groff.
source "$(dirname "$0")/lib.sh" "$1"
unpack
prefix=$WORK/prefix
cmake --install "$RELEASE" --prefix "$prefix" --strip >"$WORK/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 20 "$WORK/install.log")"
diff <(cd "$ROOT/usr" && find . ! -type d | sort) <(cd "$prefix" && find . ! -type d | sort) >&2 ||
    fail "cmake --install put other files than the package holds (< package, > installed)"
for file in share/man/man1/quindral.1.gz share/doc/quindral/copyright share/doc/quindral/changelog.gz; do
    cmp "$ROOT/usr/$file" "$prefix/$file" || fail "$file differs from the package's"
done
for program in bin/quindral libexec/quindral/quindral-clipboard; do
    readelf -SW "$prefix/$program" >"$WORK/sections"
    ! grep -qF ' .comment ' "$WORK/sections" || fail "$program keeps its .comment section"
done

# The page as man shows it, warnings on: no complaint, and its NAME line as written.
MANWIDTH=120 LC_ALL=C.UTF-8 man --warnings -l "$prefix/share/man/man1/quindral.1.gz" >"$WORK/page" 2>"$WORK/warnings" ||
    fail "man could not show the page: $(cat "$WORK/warnings")"
[ ! -s "$WORK/warnings" ] || fail "man or groff warns: $(cat "$WORK/warnings")"
grep -qxF '       quindral - show what changed in the Windows folder since the last snapshot' "$WORK/page" ||
    fail "the page has no NAME line: $(head -n 8 "$WORK/page")"
echo "cmake_install: passed"
