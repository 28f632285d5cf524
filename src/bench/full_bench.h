// The full search's bench: fixed-depth searches of its own list of positions, each from an
// empty table. The node total is the full search's signature; like the designed search's, it
// depends neither on the clock nor on the machine.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int DEFAULT_FULL_BENCH_DEPTH = 10;

// Runs the bench at `depth` (1..full::Engine::MAX_DEPTH). With `per_position` one line a position
// (FEN, best move, score, nodes); always "Full search signature: N at depth D, S per second".
// Returns the node total, or -1 for a depth out of range. With more than one thread the
// total is all threads' nodes and varies from run to run: a measure of time to depth only.
int64_t run_full_search_bench(int depth, bool per_position, std::FILE* out, int threads = 1);
