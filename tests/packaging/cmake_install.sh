#!/usr/bin/env bash
# `cmake --install --strip` of the release folder, as a user installs for themselves
# alone: the same files as the package under its prefix, byte for byte where the package
# has no say of its own (the manual pages, the notices, the systemd examples), the
# programs stripped as the package's are; and each manual page reads without a word from
# man or groff.
source "$(dirname "$0")/lib.sh" "$1"
unpack
prefix=$WORK/prefix
cmake --install "$RELEASE" --prefix "$prefix" --strip >"$WORK/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 20 "$WORK/install.log")"
diff <(cd "$ROOT/usr" && find . ! -type d | sort) <(cd "$prefix" && find . ! -type d | sort) >&2 ||
    fail "cmake --install put other files than the package holds (< package, > installed)"
for file in share/man/man1/quindral.1.gz share/man/man1/quindral-check.1.gz share/doc/quindral/copyright \
    share/doc/quindral/changelog.gz share/doc/quindral/examples/quindral-check.service \
    share/doc/quindral/examples/quindral-check.timer; do
    cmp "$ROOT/usr/$file" "$prefix/$file" || fail "$file differs from the package's"
done
for program in bin/quindral bin/quindral-check libexec/quindral/quindral-clipboard; do
    readelf -SW "$prefix/$program" >"$WORK/sections"
    ! grep -qF ' .comment ' "$WORK/sections" || fail "$program keeps its .comment section"
done

# Each page as man shows it, warnings on (tables through tbl): no complaint, and its NAME
# line and the lines a reader looks for, as written.
page_lines() {  # page_lines page line...
    local page=$1 line
    shift
    MANWIDTH=120 LC_ALL=C.UTF-8 man --warnings -l "$prefix/share/man/man1/$page.gz" >"$WORK/page" 2>"$WORK/warnings" ||
        fail "man could not show $page: $(cat "$WORK/warnings")"
    [ ! -s "$WORK/warnings" ] || fail "man or groff warns on $page: $(cat "$WORK/warnings")"
    for line in "$@"; do
        grep -qxF -- "$line" "$WORK/page" || fail "$page lacks the line: $line"
    done
}
page_lines quindral.1 \
    '       quindral - show what changed in the Windows folder since the last snapshot' \
    '       quindral-check(1), the same comparison without a window, for timers and scripts.'
# The exit statuses as one table, each status at the head of its row.
page_lines quindral-check.1 \
    '       quindral-check - report what changed in the Windows folder, for timers and scripts' \
    '       quindral-check [--update] [--removed] [--no-log] [--verbose] [--cp932]' \
    '       1   An entry was rewritten or added (or removed, with --removed).' \
    '       quindral(1), crontab(5), systemd.timer(5)'
grep -qE '^       0   Nothing was rewritten or added' "$WORK/page" && grep -qE '^       2   A failure: ' "$WORK/page" ||
    fail "quindral-check.1 has no row for 0 or 2 in its exit table: $(sed -n '/^EXIT STATUS/,/^ENVIRONMENT/p' "$WORK/page")"
echo "cmake_install: passed"
