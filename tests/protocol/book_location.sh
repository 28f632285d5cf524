#!/usr/bin/env bash
# An engine started from a directory without a book finds the one beside its executable, and
# the one in the working directory still comes first.
#   Usage: book_location.sh ENGINE BOOK
set -euo pipefail
engine=$1
book=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/play"
cp "$engine" "$work/bin/quodrel"
cp "$book" "$work/bin/quodrelmasters.book"
option() {
    (cd "$work/play" && printf 'uci\nquit\n' | "$work/bin/quodrel" --uci) |
        grep '^option name Book File'
}
beside=$(option)
[ "$beside" = "option name Book File type string default $work/bin/quodrelmasters.book" ] ||
    { echo "beside the executable: $beside"; exit 1; }
cp "$book" "$work/play/quodrelmasters.book"
here=$(option)
[ "$here" = "option name Book File type string default quodrelmasters.book" ] ||
    { echo "working directory: $here"; exit 1; }
# The console finds the book beside the executable too: its games are counted at start-up.
console=$(cd "$work/play" && rm quodrelmasters.book && printf 'quit\n' | "$work/bin/quodrel")
grep -q '^[0-9][0-9]* games$' <<<"$console" || { echo "console start without the book's games"; exit 1; }
echo "book location: ok"
