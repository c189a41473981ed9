#!/usr/bin/env bash
# The package's files, their owners and modes, its control fields, and the programs in
# it (the program, its command quindral-check and its clipboard keeper): the release build (no sanitizer, no build
# paths, stripped as Debian strips, hardened as Debian builds), each library they link found in a package it depends on.
source "$(dirname "$0")/lib.sh" "$1"

expected_files() {
    local dir
    echo ./usr/ ./usr/bin/ ./usr/bin/quindral ./usr/bin/quindral-check
    echo ./usr/libexec/ ./usr/libexec/quindral/ ./usr/libexec/quindral/quindral-clipboard
    echo ./usr/share/
    echo ./usr/share/applications/ ./$ENTRY
    echo ./usr/share/icons/ ./usr/share/icons/hicolor/
    for dir in 16x16 32x32 48x48 64x64 128x128 256x256 scalable; do
        echo ./usr/share/icons/hicolor/$dir/ ./usr/share/icons/hicolor/$dir/apps/
    done
    for dir in 16x16 32x32 48x48 64x64 128x128 256x256; do
        echo ./usr/share/icons/hicolor/$dir/apps/quindral.png
    done
    echo ./usr/share/icons/hicolor/scalable/apps/quindral.svg
    echo ./usr/share/metainfo/ ./usr/share/metainfo/local.quindral.Quindral.metainfo.xml
    echo ./usr/share/doc/ ./usr/share/doc/quindral/
    echo ./usr/share/doc/quindral/changelog.gz ./usr/share/doc/quindral/copyright
    echo ./usr/share/doc/quindral/examples/ ./usr/share/doc/quindral/examples/quindral-check.service
    echo ./usr/share/doc/quindral/examples/quindral-check.timer
    echo ./usr/share/man/ ./usr/share/man/man1/ ./usr/share/man/man1/quindral.1.gz
    echo ./usr/share/man/man1/quindral-check.1.gz
    echo ./usr/share/lintian/ ./usr/share/lintian/overrides/ ./usr/share/lintian/overrides/quindral
}

echo "== dpkg-deb -c $(basename "$DEB")"
dpkg-deb -c "$DEB" | tee "$WORK/list"
diff <(expected_files | tr ' ' '\n' | sort) <(awk '{print $6}' "$WORK/list" | sort) >&2 ||
    fail "the package's files differ from the expected ones (< expected, > packaged)"
# Owned by root; folders and programs 755, the rest 644.
awk '$2 != "root/root" { print "owner: " $0 }
     $6 ~ /\/$/ || $6 ~ /^\.\/usr\/(bin|libexec)\/.*[^\/]$/ { if ($1 != "drwxr-xr-x" && $1 != "-rwxr-xr-x") print "mode: " $0; next }
     $1 != "-rw-r--r--" { print "mode: " $0 }' "$WORK/list" >"$WORK/bad"
[ ! -s "$WORK/bad" ] || fail "$(cat "$WORK/bad")"

echo "== dpkg-deb -I $(basename "$DEB")"
dpkg-deb -I "$DEB" | tee "$WORK/info"
field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = quindral ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Version)" ] && [ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] ||
    fail "Version, Maintainer or Description missing"
[[ $DEB == */quindral_"$(field Version)"_"$(field Architecture)".deb ]] || fail "file name $(basename "$DEB")"
# Depends as a list of package names, versions dropped.
depends=" $(field Depends | sed 's/([^)]*)//g; s/[ ,]\+/ /g') "
[[ $depends == *" fonts-ipafont-gothic "* ]] || fail "the font the window asks for is no dependency: $depends"

unpack
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for program in "$ROOT"/usr/bin/quindral "$ROOT"/usr/bin/quindral-check \
    "$ROOT"/usr/libexec/quindral/quindral-clipboard; do
    name=${program#"$ROOT"}
    readelf -d "$program" >"$WORK/dynamic"
    ! grep -qE 'RPATH|RUNPATH' "$WORK/dynamic" || fail "$name keeps a library path: $(grep -E 'RPATH|RUNPATH' "$WORK/dynamic")"
    ! grep -qE 'lib(asan|ubsan|tsan)' "$WORK/dynamic" || fail "$name links a sanitizer"
    ! nm -D "$program" | grep -q __asan || fail "$name has the address sanitizer in it"
    file -b "$program" | grep -q ', stripped' || fail "$name is not stripped: $(file -b "$program")"
    readelf -SW "$program" >"$WORK/sections"
    ! grep -qF ' .comment ' "$WORK/sections" || fail "$name keeps the compilers' .comment section"
    # Debian's hardening: relocations read-only and bound at start, the stack protected.
    readelf -lW "$program" >"$WORK/segments"
    grep -q BIND_NOW "$WORK/dynamic" && grep -q GNU_RELRO "$WORK/segments" ||
        fail "$name is not linked with -z relro -z now"
    nm -D "$program" >"$WORK/symbols"
    grep -q ' U __stack_chk_fail' "$WORK/symbols" || fail "$name has no stack protector"

    # Each library it links lives in a package of Depends. The linker's own path names
    # it, with its multiarch folder: dpkg knows it under /lib or /usr/lib.
    sonames=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' "$WORK/dynamic")
    dpkg-query -S $(printf "*/$multiarch/%s " $sonames) >"$WORK/owners" 2>/dev/null || true
    for soname in $sonames; do
        # "libc6:amd64: /lib/x86_64-linux-gnu/libc.so.6", or several owners before the path
        owners=$(grep "/$multiarch/$soname\$" "$WORK/owners" | sed 's/: \/.*//; s/:[a-z0-9]*\(,\|$\)/ /g')
        [ -n "$owners" ] || fail "no installed package has $soname"
        found=
        for p in $owners; do [[ $depends == *" $p "* ]] && found=$p; done
        [ -n "$found" ] || fail "$soname of $name is in $owners, none of which is in Depends:$depends"
        echo "$name: $soname in $found"
    done
done
echo "contents: passed"
