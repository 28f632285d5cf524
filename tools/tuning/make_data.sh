#!/usr/bin/env bash
# Makes tuning data by self-play of the full search; see README.md beside this file.
# Usage: tools/tuning/make_data.sh [GAMES [NODES [SEED [OUT]]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" -j2 --target quodrel-full-tune >/dev/null
"$build/quodrel-full-tune" selfplay "${1:-1200}" "${2:-4000}" "${3:-7}" "${4:-selfplay.txt}"
