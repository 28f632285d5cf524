#!/usr/bin/env bash
# Fits the full search's evaluation weights to a data file; see README.md beside this file.
# Usage: tools/tuning/tune.sh DATA [PASSES]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" -j2 --target quodrel-full-tune >/dev/null
"$build/quodrel-full-tune" tune "${1:?data file}" "${2:-20}"
