#!/usr/bin/env bash
# Plays the engine tester's gauntlet: headless xboard matches of the engine (UCI, behind
# polyglot) against each opponent from the first OPENINGS_COUNT neutral openings, each played
# twice with colours reversed, split into SHARDS matches per opponent that run side by side;
# then scores each opponent over all its shards (tools/match_score.py).
#
# Usage: tools/gauntlet.sh OUT_DIR [OPPONENT...]
#   OPPONENT as for tools/full_match.sh (default: ethereal fairy-stockfish stockfish-classical
#   stockfish)
# Environment: TC (default 0:30+0.3), OPENINGS_COUNT (default 24), SHARDS (default 3),
#              BUILD_DIR, HASH, THREADS as for tools/full_match.sh.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?output directory}
shift
opponents=("$@")
[ ${#opponents[@]} -gt 0 ] || opponents=(ethereal fairy-stockfish stockfish-classical stockfish)
tc=${TC:-0:30+0.3}
count=${OPENINGS_COUNT:-24}
shards=${SHARDS:-3}
mkdir -p "$out"
out=$(cd "$out" && pwd)

per=$(( (count + shards - 1) / shards ))
for opponent in "${opponents[@]}"; do
    for ((s = 0; s < shards; s++)); do
        dir="$out/$opponent-$s"
        mkdir -p "$dir"
        head -n "$count" "$root/tools/openings/neutral.epd" | tail -n +$((s * per + 1)) \
            | head -n "$per" >"$dir/openings.epd"
        games=$(( 2 * $(wc -l <"$dir/openings.epd") ))
        [ "$games" -gt 0 ] || continue
        OPENINGS="$dir/openings.epd" MATCH_DIR="$dir/match" \
            "$root/tools/full_match.sh" "$opponent" "$games" "$tc" >"$dir/score.txt" 2>&1 &
    done
done
wait
for opponent in "${opponents[@]}"; do
    cat "$out/$opponent"-[0-9]*/match/games.pgn >"$out/$opponent.pgn" 2>/dev/null || true
    echo "== $opponent"
    python3 "$root/tools/match_score.py" "$out/$opponent.pgn" Quodrel || true
done
