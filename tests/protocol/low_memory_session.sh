#!/bin/sh
# Tables larger than the address space allows: under a 1 GB limit every protocol asks for more,
# gets its fallback messages (an info string in UCI), and goes on to play a move.
# Usage: low_memory_session.sh ENGINE BOOK
set -u
engine=$1
book=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$book" quodrelmasters.book
ulimit -v 1048576 || { echo "cannot limit the address space: skipped"; exit 0; }

failed=0
expect() {  # expect NAME OUTPUT TEXT: OUTPUT holds TEXT as a line of its own
    if ! printf '%s\n' "$2" | grep -qxF "$3"; then
        echo "$1: no line \"$3\" in:"
        printf '%s\n' "$2" | tail -n 20
        failed=1
    fi
}
expect_move() {  # expect_move NAME OUTPUT PREFIX: a line starting with PREFIX
    if ! printf '%s\n' "$2" | grep -q "^$3"; then
        echo "$1: no \"$3\" line"
        failed=1
    fi
}

console=$(printf 'sethashtable 1500000\nsearchmode full\nsethashtable 1500000\nsd 2\ngo\nquit\n' |
    "$engine" 2>&1)
status=$?
[ $status -eq 0 ] || { echo "console: exit status $status"; failed=1; }
expect console "$console" "Insufficient Memory Error!"
expect console "$console" "Hashtables has been set to default."
expect console "$console" "1500000 KB alocated for hash tables"
expect_move console "$console" "move "

xboard=$(printf 'xboard\nprotover 2\nmemory 2000\nnew\nsd 2\ngo\nquit\n' | "$engine" 2>&1)
status=$?
[ $status -eq 0 ] || { echo "xboard: exit status $status"; failed=1; }
expect xboard "$xboard" "Insufficient Memory Error!"
expect_move xboard "$xboard" "move "

uci=$(printf 'uci\nsetoption name Hash value 2048\nisready\nposition startpos\ngo depth 2\nquit\n' |
    "$engine" --uci 2>&1)
status=$?
[ $status -eq 0 ] || { echo "uci: exit status $status"; failed=1; }
# The largest table that could be had is kept (not the default one), and named.
if ! printf '%s\n' "$uci" | grep -Eq '^info string not enough memory: a table of ([2-9][0-9]|[0-9]{3,}) MB is used$'; then
    echo "uci: no \"a table of N MB is used\" line with a table larger than the default"
    failed=1
fi
expect uci "$uci" "readyok"
expect_move uci "$uci" "bestmove "

exit $failed
