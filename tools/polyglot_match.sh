#!/usr/bin/env bash
# Plays a short headless match of the engine in UCI mode, behind the polyglot adapter, against
# Fairy-Max under the real xboard, and fails if any game ended by a forfeit of the engine: an
# illegal move, a false claim, a loss on time, a crash or an exit (tests/protocol/match_report.py
# judges the saved games, as for tools/xboard_match.sh).
#
# Usage: tools/polyglot_match.sh [GAMES [CONTROL]]     (defaults: 2 games, 40/1)
#   CONTROL is MOVES/MINUTES (e.g. 40/1: 40 moves in 1 minute) or SECONDS+INCREMENT
#   (e.g. 10+0.1: 10 seconds for the game and 0.1 s a move).
# Environment: QUODREL_ENGINE (default build/quodrel, built if missing), QUODREL_ARGS (extra
#              words for the engine's command line, e.g. --uci), MATCH_DIR (kept working
#              directory; default a temporary one, removed on success),
#              OPPONENT (fairymax, the default, or stockfish: Stockfish behind polyglot too),
#              VARIANT (xboard's -variant, e.g. fischerandom, which polyglot passes on to both
#              engines as UCI_Chess960; Fairy-Max does not play it, so use OPPONENT=stockfish).
#
# xboard, polyglot, xvfb and fairymax are installed with apt-get when missing. Polyglot sends
# "uci" first, so the engine's console banner before it is skipped over. xboard runs with HOME
# set to the match directory so that no ~/.xboardrc of the user is read or written.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
games=${1:-2}
control=${2:-40/1}
engine=${QUODREL_ENGINE:-$root/build/quodrel}
export PATH="$PATH:/usr/games"

need=()
command -v xboard >/dev/null || need+=(xboard)
command -v polyglot >/dev/null || need+=(polyglot)
command -v xvfb-run >/dev/null || need+=(xvfb)
command -v fairymax >/dev/null || need+=(fairymax)
command -v python3 >/dev/null || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then
    echo "installing ${need[*]}"
    apt-get update -qq || true
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi

# The control as xboard options, and the longest a game can honestly last (seconds).
case "$control" in
*/*)
    moves=${control%/*}
    minutes=${control#*/}
    clock_args=(-mps "$moves" -tc "$minutes")
    game_seconds=$((minutes * 60 * 2 * 4 + 60))
    ;;
*+*)
    seconds=${control%+*}
    increment=${control#*+}
    clock_args=(-mps 0 -tc "0:$seconds" -inc "$increment")
    game_seconds=$((seconds * 2 + 300 + 60))
    ;;
*)
    echo "CONTROL must be MOVES/MINUTES or SECONDS+INCREMENT, not '$control'" >&2
    exit 2
    ;;
esac

if [ ! -x "$engine" ]; then
    cmake -S "$root" -B "$root/build" >/dev/null
    cmake --build "$root/build" -j2 --target quodrel
fi
engine=$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")

if [ -n "${MATCH_DIR:-}" ]; then
    work=$MATCH_DIR
    rm -rf "$work"
    mkdir -p "$work"
else
    work=$(mktemp -d /tmp/quodrel-polyglot.XXXXXX)
fi
work=$(cd "$work" && pwd)
mkdir -p "$work/engine"
if [ -f "$root/data/quodrelmasters.book" ]; then
    cp "$root/data/quodrelmasters.book" "$work/engine/"
else
    echo "note: no data/quodrelmasters.book; the engine plays without its book"
fi

# Polyglot's own book stays off: the engine's book is its own option.
cat >"$work/quodrel.ini" <<EOF
[PolyGlot]
EngineName = Quodrel
EngineDir = $work/engine
EngineCommand = $engine ${QUODREL_ARGS:-}
Book = false
Resign = false
Log = true
LogFile = $work/polyglot.log

[Engine]
Hash = 16
EOF

second=(-scp fairymax -secondComputerString "")
opponent=Fairy-Max
if [ "${OPPONENT:-fairymax}" = stockfish ]; then
    stockfish=$(command -v stockfish || echo /usr/games/stockfish)
    mkdir -p "$work/stockfish"
    cat >"$work/stockfish.ini" <<EOF
[PolyGlot]
EngineName = Stockfish
EngineDir = $work/stockfish
EngineCommand = $stockfish
Book = false
Resign = false

[Engine]
Hash = 16
Threads = 1
EOF
    second=(-scp "polyglot $work/stockfish.ini" -sd "$work")
    opponent="Stockfish (UCI, polyglot)"
fi
variant=()
[ -n "${VARIANT:-}" ] && variant=(-variant "$VARIANT")
limit=$((games * game_seconds + 60))
echo "match: $games games at $control${VARIANT:+ ($VARIANT)}, quodrel (UCI, polyglot) against $opponent, in $work"
start=$(date +%s)
status=0
(
    cd "$work"
    HOME="$work" timeout "$limit" xvfb-run -a xboard -noGUI -xexit -saveSettingsOnExit false \
        -fcp "polyglot $work/quodrel.ini" -fd "$work" \
        "${second[@]}" "${variant[@]}" \
        -mg "$games" "${clock_args[@]}" -autoCallFlag true -xponder \
        -sgf "$work/games.pgn" -debug -nameOfDebugFile "$work/xboard.debug" \
        >"$work/xboard.out" 2>&1
) || status=$?
elapsed=$(($(date +%s) - start))
echo "xboard finished with status $status after ${elapsed} s"
if [ "$status" -ne 0 ]; then
    tail -20 "$work/xboard.out" || true
fi

set +e
python3 "$root/tests/protocol/match_report.py" "$work/games.pgn" "$games"
verdict=$?
set -e
if [ "$verdict" -eq 0 ] && [ "$status" -eq 0 ]; then
    [ -n "${MATCH_DIR:-}" ] || rm -rf "$work"
    echo "match passed in ${elapsed} s"
    exit 0
fi
echo "match FAILED; games, xboard's debug log, polyglot's log and the engine's files are in $work"
exit 1
