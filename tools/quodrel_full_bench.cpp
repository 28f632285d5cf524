// The full search's bench on its own, with a line for each position (the engine's "bench"
// and quodrel-bench print its totals beside the designed search's).
//
//   quodrel-full-bench [DEPTH [THREADS]]   prints each position's move, score and nodes, and
//                                          the total (with THREADS > 1: for time to depth)
#include "bench/full_bench.h"
#include "strong/engine.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int depth   = argc > 1 ? std::atoi(argv[1]) : DEFAULT_FULL_BENCH_DEPTH;
    const int threads = argc > 2 ? std::atoi(argv[2]) : 1;
    if (threads < 1 || threads > full::Engine::MAX_THREADS ||
        run_full_search_bench(depth, true, stdout, threads) < 0) {
        std::fprintf(stderr, "usage: quodrel-full-bench [DEPTH 1..%d [THREADS 1..%d]]\n",
                     full::Engine::MAX_DEPTH, full::Engine::MAX_THREADS);
        return 2;
    }
    return 0;
}
