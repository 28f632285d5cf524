// Helper threads for the full search (lazy SMP): while the main thread searches the root,
// each helper searches the same root on its own stack of positions, with its own move-ordering
// history and killers, and shares only the transposition table. Their results reach the main
// thread through the table; the main thread alone decides the move and reports. Helpers are
// started for one search and joined when it ends, so none outlives the search object.
#pragma once

#include "strong/board/board.h"
#include "strong/eval/eval_weights.h"
#include "strong/search/move_order.h"
#include "strong/search/node_search.h"
#include "strong/tt/transposition.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace full {

// One iteration of the root at `depth` with an aspiration window around `previous`.
using WindowSearch = int (*)(NodeSearch& search, int depth, int previous);

// What every helper of one search shares with the main thread.
struct HelperTask {
    TranspositionTable& table;
    const EvalWeights& weights;
    const EvalStyle& style;
    const Board& root;
    const std::vector<uint64_t>& game_keys;
    SteadyClock::time_point start;
    WindowSearch window;
};

class ThreadPool {
  public:
    ThreadPool() = default;
    ~ThreadPool();
    ThreadPool(const ThreadPool&)            = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Helpers to run beside the main thread from the next search on (0 = none).
    void set_helpers(int count);
    int helpers() const { return wanted_; }

    // Starts the helpers on `task`; returns how many run (fewer than wanted when the memory
    // or a thread for one cannot be had). Helpers already running are stopped first.
    int start(const HelperTask& task);
    // Stops the helpers and waits for them.
    void stop();
    // Nodes the running (or last) helpers have searched.
    int64_t nodes() const;
    // Empties the helpers' move-ordering histories.
    void clear_histories();

  private:
    struct Helper {
        std::unique_ptr<History> history;
        std::unique_ptr<NodeSearch> search;
        std::thread thread;
    };
    bool launch(Helper& helper, const HelperTask& task, int index);

    std::vector<Helper> helpers_;
    int wanted_ = 0;
    std::atomic<bool> stop_{false};
};

// Runs the helpers for as long as it lives: a search stops and joins them on every way out.
class HelperRun {
  public:
    HelperRun(ThreadPool& pool, const HelperTask& task) : pool_(pool) { pool_.start(task); }
    ~HelperRun() { pool_.stop(); }
    HelperRun(const HelperRun&)            = delete;
    HelperRun& operator=(const HelperRun&) = delete;

  private:
    ThreadPool& pool_;
};

}  // namespace full
