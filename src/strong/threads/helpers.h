// Helper searches for the full search (lazy SMP): while the main thread searches the root,
// each helper searches the same root on a worker of the pool, on its own stack of positions
// with its own move-ordering history and killers, and shares only the transposition table.
// Their results reach the main thread through the table; the main thread alone decides the
// move and reports. A helper's search state (NodeSearch, history) is kept from one search to
// the next, each in an allocation of its own so that no two threads write one cache line.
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
#include <vector>

namespace full {

// One iteration of the root at `depth` with an aspiration window around `previous`.
using WindowSearch = int (*)(NodeSearch& search, int depth, int previous);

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
};

class Helpers {
  public:
    explicit Helpers(ThreadPool& pool) : pool_(pool) {}
    ~Helpers() { stop(); }
    Helpers(const Helpers&)            = delete;
    Helpers& operator=(const Helpers&) = delete;

    // Starts one helper on each of the pool's workers. The task must outlive stop().
    void start(const HelperTask& task);
    // Stops the helpers and waits for them.
    void stop();
    bool running() const { return running_; }
    // Nodes the running (or last) helpers have searched.
    int64_t nodes() const;
    // Empties the helpers' move-ordering histories.
    void clear_histories();
    // Keeps the states of the first `count` helpers only.
    void keep(int count);

  private:
    struct Helper {
        std::unique_ptr<History> history;
        std::unique_ptr<NodeSearch> search;
        uint64_t weights_version = 0;
        // The search counting nodes in the running search (null before it starts): read by
        // the main thread.
        std::atomic<const NodeSearch*> active{nullptr};
    };
    void run(Helper& helper, const HelperTask& task, int index);

    ThreadPool& pool_;
    std::vector<std::unique_ptr<Helper>> helpers_;
    std::atomic<bool> stop_{false};
    bool running_ = false;
};

}  // namespace full
