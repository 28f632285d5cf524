#!/usr/bin/env bash
# Plays a headless xboard match of the engine in UCI mode (the full search, its default there;
# through polyglot) against an engine installed here, from varied book openings with colours
# alternating, and prints the score with an Elo estimate. The engine plays with its own book.
#
# Usage: tools/full_match.sh OPPONENT [GAMES [MINUTES[+INCREMENT] [MOVES_PER_SESSION]]]
#   OPPONENT: fairymax | phalanx | hoichess | sjeng | gnuchess | glaurung | toga2 | ethereal
#             | designed | stockfish:ELO | stockfish | stockfish-classical | fairy-stockfish
#   (designed: the engine itself as an XBoard engine, with its designed search)
#   MINUTES 0:30+0.3 is 30 s a game and 0.3 s a move (the session length is then unused).
# Environment: BUILD_DIR (default build), MATCH_DIR (default a new temporary directory),
#              OPENING_OFFSET (0 to 1, default 0: which book lines give the openings),
#              OPENINGS (a file of FEN lines, e.g. tools/openings/neutral.epd: each played
#              twice with colours reversed, instead of book lines; our book is then off),
#              HASH (megabytes of table for both sides, default 64), THREADS (default 1),
#              ADAPTER (polyglot, the default, or uci2wb: the UCI-to-XBoard adapter that
#              drives the engine), PONDER (1: both sides ponder; default off),
#              MULTIPV (lines the engine reports at every depth; polyglot only, default 1),
#              ELO (the engine plays limited to that Elo, UCI_LimitStrength; polyglot only).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
opponent=${1:?opponent}
games=${2:-20}
minutes=${3:-0:15}
mps=${4:-40}
build=${BUILD_DIR:-$root/build}
engine=$build/quodrel
export PATH="$PATH:/usr/games"
work=${MATCH_DIR:-$(mktemp -d /tmp/full-match.XXXXXX)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
rm -f "$work/games.pgn"  # xboard appends to it
hash=${HASH:-64}
threads=${THREADS:-1}
if [ -n "${OPENINGS:-}" ]; then
    cp "$OPENINGS" "$work/openings.epd"
    openings=(-lpf "$work/openings.epd" -lpi -2)
    own_book=false
else
    python3 "$root/tools/make_openings.py" $(( (games + 1) / 2 )) 8 "${OPENING_OFFSET:-0}" \
        >"$work/openings.pgn"
    openings=(-lgf "$work/openings.pgn" -lgi -2)
    own_book=true
fi
increment=()
if [[ $minutes == *+* ]]; then
    increment=(-inc "${minutes#*+}")
    minutes=${minutes%+*}
fi

# Pondering is off for both sides (-xponder) unless PONDER=1: an opponent thinking on the
# engine's time also takes a processor from it.
# Each engine of ours plays in a directory of its own, with the book beside it.
for dir in full designed; do
    mkdir -p "$work/$dir"
    cp "$root/data/quodrelmasters.book" "$work/$dir/"
done
# In UCI mode the engine plays the full search; polyglot turns it into an xboard engine.
printf '[PolyGlot]\nEngineCommand = %s --uci\nEngineDir = %s\n[Engine]\nHash = %s\nMove Overhead = 100\nOwnBook = %s\n' \
    "$engine" "$work/full" "$hash" "$own_book" >"$work/polyglot-full.ini"
if [ "$threads" != 1 ]; then
    printf 'Threads = %s\n' "$threads" >>"$work/polyglot-full.ini"
fi
if [ -n "${ELO:-}" ]; then
    printf 'UCI_LimitStrength = true\nUCI_Elo = %s\n' "$ELO" >>"$work/polyglot-full.ini"
fi
if [ "${MULTIPV:-1}" != 1 ]; then
    printf 'MultiPV = %s\n' "$MULTIPV" >>"$work/polyglot-full.ini"
fi
ponder=-xponder
if [ "${PONDER:-0}" = 1 ]; then
    ponder=-ponder
    printf 'Ponder = true\n' >>"$work/polyglot-full.ini"
fi
first=(-fcp "polyglot $work/polyglot-full.ini" -fd "$work")
if [ "${ADAPTER:-polyglot}" = uci2wb ]; then
    # uci2wb starts the engine in the directory given after it; xboard's "memory" becomes Hash.
    first=(-fcp "uci2wb $engine $work/full" -fd "$work")
fi
# A UCI opponent behind polyglot; the rest of the line is its [Engine] options.
uci_opponent() {
    printf '[PolyGlot]\nEngineCommand = %s\nEngineDir = .\n[Engine]\nHash = %s\nThreads = 1\n' \
        "$1" "$hash" >"$work/opponent.ini"
    second=(-scp "polyglot $work/opponent.ini")
}

case $opponent in
fairymax | phalanx | hoichess | sjeng)
    second=(-scp "$opponent")
    ;;
glaurung | toga2)
    uci_opponent "$opponent"
    ;;
ethereal)
    # Debian's Ethereal dies when any SyzygyPath is set, and polyglot always sends one.
    uci_opponent "$root/tools/uci_filter.sh SyzygyPath ethereal-chess"
    ;;
designed)
    second=(-scp "$engine" -sd "$work/designed" -sn "Designed search")
    ;;
gnuchess)
    # GNU Chess in its UCI mode, through polyglot like the engine itself (xboard's own UCI
    # switch hangs at start-up here).
    printf '[PolyGlot]\nEngineCommand = gnuchess -u\nEngineDir = .\n[Engine]\nHash = 16\n' \
        >"$work/gnuchess.ini"
    second=(-scp "polyglot $work/gnuchess.ini")
    ;;
stockfish | fairy-stockfish)
    uci_opponent "$opponent"
    ;;
stockfish-classical)
    uci_opponent stockfish
    printf 'Use NNUE = false\n' >>"$work/opponent.ini"
    ;;
stockfish:*)
    elo=${opponent#stockfish:}
    printf '[PolyGlot]\nEngineCommand = stockfish\nEngineDir = .\n[Engine]\nUCI_LimitStrength = true\nUCI_Elo = %s\nThreads = 1\nHash = 16\n' \
        "$elo" >"$work/stockfish.ini"
    second=(-scp "polyglot $work/stockfish.ini")
    ;;
*)
    echo "unknown opponent $opponent" >&2
    exit 2
    ;;
esac

(
    cd "$work"
    HOME="$work" xvfb-run -a xboard -noGUI -xexit -saveSettingsOnExit false \
        "${first[@]}" -sd "$work" "${second[@]}" \
        -mg "$games" -tc "$minutes" "${increment[@]}" -mps "$mps" "$ponder" \
        -autoCallFlag true -testClaims true -defaultHashSize "$hash" "${openings[@]}" \
        -sgf "$work/games.pgn" \
        >"$work/xboard.out" 2>&1
) || echo "xboard exited with status $?"
python3 "$root/tools/match_score.py" "$work/games.pgn" "Quodrel"
echo "games in $work/games.pgn"
