// The full-strength search: iterative deepening over a principal variation search with a
// transposition table, pruning and reductions, and its own evaluation. It owns its table
// and its move-ordering history; a search reads the position it is given and nothing else.
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "search/full/eval_weights.h"
#include "search/full/move_order.h"
#include "search/full/transposition.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct FullSearchLimits {
    int max_depth     = 0;  // 0 = no limit (up to the deepest iteration the search runs)
    int64_t max_nodes = 0;  // 0 = no limit
    int64_t soft_ms   = 0;  // no new iteration is started past this; 0 = none
    int64_t hard_ms   = 0;  // the search stops at once; 0 = none
    // The root moves searched; empty for all. Moves not legal at the root are left out, and
    // when none is legal every move is searched.
    std::vector<Move> root_moves;
    // Lines searched per iteration (MultiPV): the best root move, then the best of the others,
    // and so on; each reported as its own iteration record, best first.
    int lines = 1;
};

struct FullIteration {
    int depth          = 0;
    int seldepth       = 0;
    int score_cp       = 0;
    int mate_moves     = 0;  // +N we mate in N moves, -N we are mated in N, 0 no mate seen
    int64_t nodes      = 0;
    int64_t elapsed_ms = 0;
    std::vector<Move> pv;
    int line = 1;  // 1 for the best line, k for the k-th best (MultiPV)
};

struct FullSearchResult {
    bool has_move = false;
    Move best{};
    FullIteration last;
};

namespace full {
class NodeSearch;
class ThreadPool;
}  // namespace full

class FullSearch {
  public:
    static constexpr int MAX_DEPTH   = 100;
    static constexpr int MAX_THREADS = 256;

    explicit FullSearch(int table_mb = 16);
    ~FullSearch();
    FullSearch(const FullSearch&)            = delete;
    FullSearch& operator=(const FullSearch&) = delete;

    // Searches `root` within `limits`. `earlier_game_keys` are the keys (key_of) of the
    // game's positions before `root`, oldest first; repeating one of them counts as a draw.
    // `stop` (may be null) ends the search when set; `on_iteration` (may be empty) is
    // called after each completed iteration (once per line). A node limit never cuts the
    // first iteration short.
    FullSearchResult search(const Position& root, const std::vector<uint64_t>& earlier_game_keys,
                            const FullSearchLimits& limits, int style,
                            const std::atomic<bool>* stop,
                            const std::function<void(const FullIteration&)>& on_iteration);

    static uint64_t key_of(const Position& pos);
    // Resizes the table; returns the megabytes it got (a smaller power of two when the
    // memory for `megabytes` cannot be had).
    int resize_mb(int megabytes);
    void clear();
    // Per mille of the table written during the latest search.
    int hashfull_permille() const { return table_.used_permille(); }
    // Threads searching at once (1..256; 1 is the single-threaded search). Helpers whose
    // memory or thread cannot be had are left out of a search.
    void set_threads(int threads);
    int threads() const { return threads_; }
    // Evaluation weights other than the engine's own, for the tuning tools.
    void set_weights(const full::EvalWeights& weights) { weights_ = weights; }

  private:
    full::TranspositionTable table_;
    full::History history_{};
    full::EvalWeights weights_ = full::default_weights();
    std::unique_ptr<full::ThreadPool> pool_;
    int threads_ = 1;
};
