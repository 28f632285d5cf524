// The strong engine: one object owning what its searches share, the transposition table,
// the pool of helper threads with their search states, the move-ordering history and the
// evaluation weights, and the option values that shape them (table size, threads). A search
// reads the position it is given and nothing else. The network in use is the evaluation
// network's own (strong/nnue/network.h: load_network_file swaps it between searches).
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "strong/eval/eval_weights.h"
#include "strong/limits.h"
#include "strong/search/move_order.h"
#include "strong/search/search_records.h"
#include "strong/threads/helpers.h"
#include "strong/threads/thread_pool.h"
#include "strong/tt/transposition.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace full {

class Engine {
  public:
    static constexpr int MAX_DEPTH   = MAX_PLY;
    static constexpr int MAX_THREADS = 256;

    explicit Engine(int table_mb = 16);
    ~Engine();
    Engine(const Engine&)            = delete;
    Engine& operator=(const Engine&) = delete;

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
    // Resizes the table, emptied by all threads; returns the megabytes it got (a smaller power
    // of two when the memory for `megabytes` cannot be had).
    int resize_mb(int megabytes);
    // Empties the table (all threads at once) and the move-ordering histories.
    void clear();
    // Per mille of the table written during the latest search.
    int hashfull_permille() const { return table_.used_permille(); }
    // Threads searching at once (1..256; 1 is the single-threaded search): the pool keeps
    // threads - 1 helpers asleep between searches. Returns the threads it has, fewer when a
    // thread cannot be had.
    int set_threads(int threads);
    int threads() const { return threads_; }
    // Evaluation weights other than the engine's own, for the tuning tools; the search then
    // scores by these weights alone, not by the evaluation network.
    void set_weights(const EvalWeights& weights);

  private:
    alignas(64) TranspositionTable table_;
    alignas(64) History history_{};
    EvalWeights weights_      = default_weights();
    uint64_t weights_version_ = 0;
    bool custom_weights_      = false;
    ThreadPool pool_;
    Helpers helpers_{pool_};
    int threads_ = 1;
};

}  // namespace full
