#!/usr/bin/env bash
# Plays a short game of the engine against itself through the node-uci client library
# (tests/protocol/node_uci_game.mjs), installing the library with npm first when it is
# missing. Skips with status 0 when node or npm is not installed.
#
# Usage: tools/node_uci_game.sh [ENGINE [PLIES]]   (default build/quodrel)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
engine=${1:-$root/build/quodrel}
plies=${2:-24}

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "node or npm not installed: the node-uci game is skipped"
    exit 0
fi
if [ ! -d "$root/tests/protocol/node_modules/node-uci" ]; then
    (cd "$root/tests/protocol" && npm install --no-audit --no-fund --silent)
fi
node "$root/tests/protocol/node_uci_game.mjs" "$engine" $plies
