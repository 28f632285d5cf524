// Helper searches for the full search (lazy SMP): while the main thread searches the root,
// each helper deepens on the same root on a worker of the pool, on its own stack of positions
// with its own move-ordering history and killers, and shares only the transposition table.
// Their results reach the main thread through the table, and through the latest iteration
// each helper completed: the first helper to complete the deepest iteration asked for ends
// the search, and its iteration is the answer. The main thread alone reports. A helper's
// search state (NodeSearch, history) is kept from one search to the next, each in an
// allocation of its own so that no two threads write one cache line.
#pragma once

#include "strong/board/board.h"
#include "strong/eval/eval_weights.h"
#include "strong/search/move_order.h"
#include "strong/search/node_search.h"
#include "strong/threads/thread_pool.h"
#include "strong/tt/transposition.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace full {

// One iteration of the root at `depth` with an aspiration window around `previous`.
using WindowSearch = int (*)(NodeSearch& search, int depth, int previous);
// The report of an iteration a search just completed at `depth` with `score`.
using IterationRecord = FullIteration (*)(const NodeSearch& search, int depth, int score);

// What every helper of one search shares with the main thread.
struct HelperTask {
    TranspositionTable& table;
    const EvalWeights& weights;
    uint64_t weights_version;  // a helper's evaluation terms are rebuilt when it changes
    const EvalStyle& style;
    const Board& root;
    const std::vector<uint64_t>& game_keys;
    SteadyClock::time_point start;
    WindowSearch window;
    IterationRecord record;
    int max_depth;                        // the deepest iteration: a helper stops after it
    const std::vector<Move>& root_moves;  // the root moves searched; empty for all
};

class Helpers {
  public:
    explicit Helpers(ThreadPool& pool) : pool_(pool) {}
    ~Helpers() { stop(); }
    Helpers(const Helpers&)            = delete;
    Helpers& operator=(const Helpers&) = delete;

    // Starts one helper on each of the pool's workers. The task must outlive stop().
    void start(const HelperTask& task);
    // Stops the helpers and waits for them; returns the nodes they searched (0 when none ran).
    int64_t stop();
    bool running() const { return running_; }
    // Nodes the running helpers have searched so far (0 when none runs).
    int64_t nodes() const;
    // The deepest iteration a helper of the latest start() completed (the first helper's on
    // equal depths); depth 0 for none. Read after stop().
    FullIteration deepest() const;
    // Set once a helper has completed the task's deepest iteration: the main thread's search
    // then has nothing left to do.
    const std::atomic<bool>* reached() const { return &reached_; }
    // Empties the helpers' move-ordering histories.
    void clear_histories();
    // Keeps the states of the first `count` helpers only.
    void keep(int count);

  private:
    struct alignas(64) Helper {
        std::unique_ptr<History> history;
        std::unique_ptr<NodeSearch> search;
        uint64_t weights_version = 0;
        // The search counting nodes in the running search (null before it starts): read by
        // the main thread.
        std::atomic<const NodeSearch*> active{nullptr};
        std::mutex completed_mutex;  // the helper writes `completed` once an iteration
        FullIteration completed;     // depth 0 before its first iteration
    };
    void run(Helper& helper, const HelperTask& task, int index);
    void deepen(Helper& helper, const HelperTask& task, int index);

    ThreadPool& pool_;
    std::vector<std::unique_ptr<Helper>> helpers_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> reached_{false};
    bool running_ = false;
};

}  // namespace full
