// The full-strength search: iterative deepening over a principal variation search with a
// transposition table, pruning and reductions, and its own evaluation. It owns its table
// and its move-ordering history; a search reads the position it is given and nothing else.
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "strong/eval/eval_weights.h"
#include "strong/limits.h"
#include "strong/search/move_order.h"
#include "strong/search/search_records.h"
#include "strong/tt/transposition.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace full {
class NodeSearch;
class ThreadPool;
}  // namespace full

class FullSearch {
  public:
    static constexpr int MAX_DEPTH   = full::MAX_PLY;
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
    // Evaluation weights other than the engine's own, for the tuning tools; the search then
    // scores by these weights alone, not by the evaluation network.
    void set_weights(const full::EvalWeights& weights) {
        weights_        = weights;
        custom_weights_ = true;
    }

  private:
    full::TranspositionTable table_;
    full::History history_{};
    full::EvalWeights weights_ = full::default_weights();
    bool custom_weights_       = false;
    std::unique_ptr<full::ThreadPool> pool_;
    int threads_ = 1;
};
