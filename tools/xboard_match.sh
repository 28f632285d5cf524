#!/usr/bin/env bash
# Plays a short headless match of the engine against Fairy-Max under the real xboard and
# fails if any game ended by a forfeit of the engine (an illegal move, a false claim, a
# loss on time, a crash or an exit), if the engine answered any word xboard sent with
# "Unknown command", or if xboard did not read its thinking lines (xboard's -debug log and
# the score comments it saves with the moves).
#
# Usage: tools/xboard_match.sh [GAMES [MINUTES_PER_40_MOVES]]     (defaults: 2 games, 1)
#        MINUTES may be minutes:seconds, as xboard's -tc takes it: 0:15 is 40 moves in 15 s.
# Environment: QUODREL_ENGINE (default build/quodrel, built if missing),
#              PONDER=1 (both engines ponder: xboard's -ponder instead of -xponder),
#              ENGINE_OPTIONS (xboard's -firstOptions for the engine, e.g. "Search=full"),
#              INCREMENT (seconds a move, e.g. 0.3: an incremental clock of MINUTES, which
#              xboard sends as "level 0 MINUTES INCREMENT", in place of 40 moves),
#              VARIANT (xboard's -variant, e.g. fischerandom: Fairy-Max does not play it, so
#              the engine then plays itself, both sides speaking XBoard with ENGINE_OPTIONS),
#              MATCH_DIR (kept working directory; default a temporary one, removed on success).
#
# xboard, xvfb and fairymax are installed with apt-get when missing. xboard needs an X
# display even with -noGUI, hence xvfb-run. It runs with HOME set to the match directory so
# that no ~/.xboardrc of the user is read or written.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
games=${1:-2}
minutes=${2:-1}
engine=${QUODREL_ENGINE:-$root/build/quodrel}
export PATH="$PATH:/usr/games"

need=()
command -v xboard >/dev/null || need+=(xboard)
command -v xvfb-run >/dev/null || need+=(xvfb)
command -v fairymax >/dev/null || need+=(fairymax)
command -v python3 >/dev/null || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then
    echo "installing ${need[*]}"
    apt-get update -qq || true
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi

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
    work=$(mktemp -d /tmp/quodrel-match.XXXXXX)
fi
work=$(cd "$work" && pwd)
mkdir -p "$work/engine"
if [ -f "$root/data/quodrelmasters.book" ]; then
    cp "$root/data/quodrelmasters.book" "$work/engine/"
else
    echo "note: no data/quodrelmasters.book; the engine plays without its book"
fi

# A game lasts at most a few time controls; anything far beyond that is a hang.
case "$minutes" in
*:*) control_seconds=$((10#${minutes%%:*} * 60 + 10#${minutes#*:})) ;;
*) control_seconds=$((minutes * 60)) ;;
esac
limit=$((games * (control_seconds * 2 * 4 + 60) + 60))
second=(-scp fairymax -secondComputerString "")
opponent=Fairy-Max
if [ -n "${VARIANT:-}" ]; then
    mkdir -p "$work/second"
    cp "$work/engine/"*.book "$work/second/" 2>/dev/null || true
    second=(-scp "$engine" -sd "$work/second" -variant "$VARIANT")
    [ -n "${ENGINE_OPTIONS:-}" ] && second+=(-secondOptions "$ENGINE_OPTIONS")
    opponent="itself ($VARIANT)"
fi
clock=(-tc "$minutes" -mps 40)
clock_text="40 moves in $minutes min"
if [ -n "${INCREMENT:-}" ]; then
    clock=(-tc "$minutes" -inc "$INCREMENT")
    clock_text="$minutes min + $INCREMENT s"
    limit=$((games * (control_seconds * 2 + 400) + 60))
fi
echo "match: $games games, $clock_text, quodrel against $opponent, in $work"
ponder_flag=-xponder
[ "${PONDER:-0}" = 1 ] && ponder_flag=-ponder
options=()
[ -n "${ENGINE_OPTIONS:-}" ] && options=(-firstOptions "$ENGINE_OPTIONS")
start=$(date +%s)
status=0
(
    cd "$work"
    HOME="$work" timeout "$limit" xvfb-run -a xboard -noGUI -xexit -saveSettingsOnExit false \
        -fcp "$engine" -fd "$work/engine" "${options[@]}" \
        "${second[@]}" \
        -mg "$games" "${clock[@]}" -autoCallFlag true \
        -showThinking true $ponder_flag -pgnExtendedInfo true \
        -sgf "$work/games.pgn" -debug -nameOfDebugFile "$work/xboard.debug" \
        >"$work/xboard.out" 2>&1
) || status=$?
elapsed=$(( $(date +%s) - start ))
echo "xboard finished with status $status after ${elapsed} s"
if [ "$status" -ne 0 ]; then
    tail -20 "$work/xboard.out" || true
fi

set +e
python3 "$root/tests/protocol/match_report.py" "$work/games.pgn" "$games"
verdict=$?
python3 "$root/tests/protocol/xboard_debug_check.py" "$work/xboard.debug" "$work/games.pgn" ||
    verdict=1
set -e
if [ "$verdict" -eq 0 ] && [ "$status" -eq 0 ]; then
    [ -n "${MATCH_DIR:-}" ] || rm -rf "$work"
    echo "match passed in ${elapsed} s"
    exit 0
fi
echo "match FAILED; games, xboard's debug log and the engine's files are in $work"
exit 1
