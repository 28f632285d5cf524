#!/usr/bin/env bash
# The evaluation network from nothing to a checked file in one command (tools/nnue/README.md):
# build the tools, let the full search play itself for data, train from the built-in network,
# check the new file in the trainer's integer arithmetic and in the engine, then play it
# against the built-in network (a sequential test at a fixed number of nodes a move).
#
#   tools/nnue/pipeline.sh WORK_DIR [POSITIONS [THREADS [NODES]]]
#
# POSITIONS (default 100,000,000) are generated at NODES (default 5,000) nodes a move on
# THREADS (default: every core) threads into WORK_DIR/data; data already there is kept and
# counted again, so a stopped run can be started again with another SEED. EPOCHS (default 6),
# LR (0.0005), SEED (1) and PAIRS (2000, the test's limit) come from the environment.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:?usage: tools/nnue/pipeline.sh WORK_DIR [POSITIONS [THREADS [NODES]]]}
positions=${2:-100000000}
threads=${3:-$(nproc)}
nodes=${4:-5000}
mkdir -p "$work/data"

cmake -S "$root" -B "$work/build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$work/build" -j"$threads" --target quodrel quodrel-datagen quodrel-nnue-train

# 1. Data: packed records of the full search's own games.
"$work/build/quodrel-datagen" "$work/data" "$threads" "$nodes" "${SEED:-1}" "$positions"

# 2 and 3. Training, from the built-in network; the trainer writes the engine's file format.
"$work/build/quodrel-nnue-train" train --out "$work/net.nnue" \
    --resume "$root/data/quodrel.nnue" --epochs "${EPOCHS:-6}" --lr "${LR:-0.0005}" --cosine \
    --threads "$threads" "$work"/data/*.bin

# 4. Checks: the integer evaluation of one position, the engine reading the file (EvalFile
# refuses a file that fails its checks), and games against the built-in network.
"$work/build/quodrel-nnue-train" eval "$work/net.nnue" \
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"
printf 'setoption name EvalFile value %s\nquit\n' "$work/net.nnue" |
    "$work/build/quodrel" --uci | grep "info string"
python3 "$root/tools/uci_selfplay.py" "$work/build/quodrel --uci" "$work/build/quodrel --uci" \
    "${PAIRS:-2000}" --nodes 20000 --concurrency "$threads" \
    --options-a "EvalFile=$work/net.nnue" --sprt --elo0 0 --elo1 10
