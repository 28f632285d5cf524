// The full search's bench positions and the run over them.
#include "bench/full_bench.h"

#include "strong/board/board_link.h"
#include "strong/engine.h"

#include <chrono>
#include <cinttypes>

namespace {

// The node total depends on this size, because what the table still holds steers the search;
// changing it can change the signature.
constexpr int BENCH_TABLE_MB = 16;

// clang-format off
constexpr const char* POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 1 8",
    "2r3k1/pp3ppp/2n1p3/3pP3/3P4/P1r2N2/5PPP/1R3RK1 w - - 0 22",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "6k1/5p2/6p1/8/7p/8/6PP/6K1 b - - 0 1",
    "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "r2q1rk1/pb1nbppp/1p2pn2/2pp4/3P4/1P1BPN2/PBPN1PPP/R2Q1RK1 w - - 2 10",
    "8/8/1p6/p1p1k3/P1P5/1P2K3/8/8 w - - 0 1",
    "3r2k1/p4ppp/1p6/8/8/1P3N2/P4PPP/6K1 w - - 0 30",
};
// clang-format on

}  // namespace

// A depth out of range returns -1 before an engine is built or anything is printed, so the caller
// sees no signature line.
int64_t run_full_search_bench(int depth, bool per_position, std::FILE* out, int threads) {
    if (depth < 1 || depth > full::Engine::MAX_DEPTH) {
        return -1;
    }
    full::Engine search(BENCH_TABLE_MB);
    search.set_threads(threads);
    int64_t total    = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const char* fen : POSITIONS) {
        Position pos;
        full::position_from_fen_text(pos, fen, nullptr);
        // One engine serves all positions; without this, entries left by one position could alter
        // the next one's node count, and the total would depend on the list's order.
        search.clear();
        FullSearchLimits limits;
        // Depth is the only limit set here, since a time limit would tie the node total to the
        // clock.
        limits.max_depth         = depth;
        const FullSearchResult r = search.search(pos, {}, limits, 1, nullptr, {});
        if (per_position) {
            std::fprintf(out, "%-72s %s %6d %10" PRId64 "\n", fen,
                         full::move_to_string(r.best).c_str(), r.last.score_cp, r.last.nodes);
        }
        // Added whether or not lines are printed, so `per_position` does not affect the total.
        total += r.last.nodes;
    }
    // The span covers set-up, table clearing and printing as well as searching, but not building
    // the engine. For example, 3,000,000 nodes in 1.5 s print as 2000000 per second.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Worded unlike the designed search's totals, which bench readers look for.
    std::fprintf(out, "Full search signature: %" PRId64 " at depth %d, %.0f per second\n", total,
                 depth, seconds > 0 ? total / seconds : 0.0);
    return total;
}
