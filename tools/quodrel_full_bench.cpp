// The full search's bench on its own, with a line for each position (the engine's "bench"
// and quodrel-bench print its totals beside the designed search's).
//
//   quodrel-full-bench [DEPTH]     prints each position's move, score and nodes, and the total
#include "bench/full_bench.h"
#include "search/full/full_search.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int depth = argc > 1 ? std::atoi(argv[1]) : DEFAULT_FULL_BENCH_DEPTH;
    if (run_full_search_bench(depth, true, stdout) < 0) {
        std::fprintf(stderr, "usage: quodrel-full-bench [DEPTH 1..%d]\n", FullSearch::MAX_DEPTH);
        return 2;
    }
    return 0;
}
