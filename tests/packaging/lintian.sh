#!/usr/bin/env bash
# The package as Debian's own checker takes it: lintian, pedantic, with its informational
# and experimental tags, finds nothing but what follows from the project having no
# routable address yet (its maintainer, and so its changelog's signer, is at
# localhost.localdomain). Overrides the package carries are shown, so that none of them
# hides a tag without a word of why next to it.
source "$(dirname "$0")/lib.sh" "$1"
command -v lintian >/dev/null || fail "lintian is not installed (tools/setup.sh tests)"

expected=(bogus-mail-host bogus-mail-host-in-debian-changelog)

echo "== lintian --pedantic -I -E $(basename "$DEB")"
status=0
lintian --pedantic -I -E --show-overrides --fail-on none "$DEB" >"$WORK/lintian.out" 2>"$WORK/lintian.err" ||
    status=$?
cat "$WORK/lintian.out"
[ "$status" -eq 0 ] || fail "lintian failed ($status): $(cat "$WORK/lintian.err")"
# Each line is "X: quindral[ type]: tag [details]"; "N:" lines are explanations, "O:"
# the tags overridden (an override that matches nothing is itself a tag, unused-override).
awk '/^[EWIPXC]: / { sub(/^[^:]*: [^:]*: /, ""); print $1 }' "$WORK/lintian.out" | sort -u >"$WORK/tags"
unexpected=$(grep -vxF -f <(printf '%s\n' "${expected[@]}") "$WORK/tags" || true)
[ -z "$unexpected" ] || fail "lintian reports more than the maintainer's address: $(tr '\n' ' ' <<<"$unexpected")"

# Each override the package carries names its reason in a comment right above it.
overrides=$(dpkg-deb --fsys-tarfile "$DEB" | tar -xO ./usr/share/lintian/overrides/quindral 2>/dev/null || true)
awk 'NF && !/^#/ && prev !~ /^#/ { print "override without a reason: " $0 } { prev = $0 }' <<<"$overrides" >"$WORK/bare"
[ ! -s "$WORK/bare" ] || fail "$(cat "$WORK/bare")"
echo "lintian: passed ($(tr '\n' ' ' <"$WORK/tags")expected)"
