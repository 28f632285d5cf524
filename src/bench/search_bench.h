// The search bench: fixed-depth searches over a fixed list of positions, each fed to the
// engine's own command interpreter. The total node count is the search's signature; it does
// not depend on the clock, the build or the machine.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr int DEFAULT_BENCH_DEPTH = 5;

struct BenchPosition {
    std::string fen;
    int halfmove_clock = 0;
    std::vector<std::string> moves;
};

// The positions built into the engine (the text of tools/bench_positions.txt).
const char* builtin_bench_positions();

// Reads positions from `text`: one a line, the six FEN fields, then optionally ";" and moves
// played from it; lines starting with '#' and blank lines are skipped. False, with a message
// on standard error, for a line it cannot read or for no position at all.
bool read_bench_positions(const std::string& text, std::vector<BenchPosition>& positions);

// Runs the bench at `depth` (1..37), one line per position and the totals on `out`:
// "Nodes searched: N", "Nodes/second: N" and "N nodes N nps". Returns the total node count,
// or -1 when a position or one of its moves is refused. Leaves the process state reset.
int64_t run_search_bench(const std::vector<BenchPosition>& positions, int depth, std::FILE* out);
