#!/usr/bin/env bash
# Builds the program a user runs and installs: build-release/quindral, optimised and
# without the sanitizers of the test build in build/. With --package it also makes the
# Debian package build-release/quindral_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -e build-release/CMakeCache.txt ]; then
    cmake -S . -B build-release -G Ninja \
        -DCMAKE_BUILD_TYPE=Release \
        -DQUINDRAL_WERROR=ON \
        -DQUINDRAL_TESTS=OFF >/dev/null
fi
cmake --build build-release
if [ "${1:-}" = --package ]; then
    cd build-release
    rm -f quindral_*.deb
    cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
    echo "Package: $PWD/$(ls quindral_*.deb)"
fi
