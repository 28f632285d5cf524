#!/usr/bin/env bash
# Regenerates the engine's default opening book, data/quodrelmasters.book, from the
# public-domain master games of Debian's gnuchess-book source package (see data/README.md).
# Needs root (apt-get update into a temporary list directory), node and npm.
#
# Usage: tools/make_book/make_book.sh [OUTPUT_BOOK]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
output=${1:-$root/data/quodrelmasters.book}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$here/fetch_source.sh" "$work" >/dev/null
(cd "$here" && npm ci --no-audit --no-fund >&2)
node "$here/make_book.mjs" "$work/book_1.02.pgn" "$output"
sha256sum "$output"
