#!/usr/bin/env bash
# Builds the engine (Release, in build/) and starts it at the console in play/, a working
# directory of its own that git ignores. play/ holds the settings file, the logs, the record
# of the last game and a copy of the default opening book. Only the engine is built; the
# test framework is not needed to play (without it the tests are simply not configured).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

missing=()
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
if ! command -v c++ >/dev/null 2>&1 && ! command -v g++ >/dev/null 2>&1 &&
    ! command -v clang++ >/dev/null 2>&1; then
    missing+=("a C++20 compiler (g++ 10 or later, or clang++)")
fi
if [ ${#missing[@]} -gt 0 ]; then
    list=$(printf ', %s' "${missing[@]}")
    echo "To build the engine, install: ${list:2}" >&2
    echo "On Debian or Ubuntu: sudo apt-get install cmake g++" >&2
    exit 1
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release --log-level=WARNING
cmake --build build -j2 --target quodrel

mkdir -p play
if [ ! -f play/quodrelmasters.book ] && [ -f data/quodrelmasters.book ]; then
    cp data/quodrelmasters.book play/quodrelmasters.book
fi

cd play
exec ../build/quodrel
