#!/usr/bin/env bash
# Builds the program a user runs and installs: build-release/quindral, optimised and
# without the sanitizers of the test build in build/. With --package it also makes the
# Debian package build-release/quindral_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's build flags with all of its hardening (stack protector, fortified functions,
# relocations read-only and bound at start, the source folder mapped away from the
# programs' debug paths); given on every run so that a release folder configured before
# takes them too.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B build-release -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
    -DQUINDRAL_WERROR=ON \
    -DQUINDRAL_TESTS=OFF >/dev/null
cmake --build build-release
if [ "${1:-}" = --package ]; then
    cd build-release
    rm -f quindral_*.deb
    cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
    echo "Package: $PWD/$(ls quindral_*.deb)"
fi
