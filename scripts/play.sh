#!/usr/bin/env bash
# Builds the engine (Release, in build/) and starts it at the console in play/, a working
# directory of its own that git ignores. play/ holds the settings file, the logs, the record
# of the last game and a copy of the default opening book.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release --log-level=WARNING
cmake --build build -j2 --target quodrel

mkdir -p play
if [ ! -f play/quodrelmasters.book ] && [ -f data/quodrelmasters.book ]; then
    cp data/quodrelmasters.book play/quodrelmasters.book
fi

cd play
exec ../build/quodrel
