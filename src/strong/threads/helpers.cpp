// The helpers' iterations: each deepens on its own, skipping some depths so that the helpers
// spread over the depths just beyond the main thread's, leaves what it finds in the table and
// keeps the latest iteration it completed for the main thread.
#include "strong/threads/helpers.h"

#include "strong/search/search_records.h"

#include <algorithm>
#include <new>

namespace full {

namespace {

// Which depths helper `index` (1, 2, ...) leaves out: in a cycle of 2 × size depths starting
// at its phase it searches `size` depths and skips the next `size`.
constexpr int SKIP_SIZE[]  = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int SKIP_PHASE[] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};
constexpr int SKIP_CYCLE   = static_cast<int>(std::size(SKIP_SIZE));

bool skips_depth(int index, int depth) {
    const int i = (index - 1) % SKIP_CYCLE;
    return ((depth + SKIP_PHASE[i]) / SKIP_SIZE[i]) % 2 != 0;
}

}  // namespace

// The deepest iteration asked for is never skipped, so that each helper may end the search.
void Helpers::deepen(Helper& helper, const HelperTask& task, int index) {
    NodeSearch& search = *helper.search;
    int previous       = 0;
    for (int depth = 1; depth <= task.max_depth; ++depth) {
        if (depth > 1 && depth < task.max_depth && skips_depth(index, depth)) {
            continue;
        }
        const int score = task.window(search, depth, previous);
        if (search.aborted()) {
            return;
        }
        previous           = score;
        FullIteration done = task.record(search, depth, score);
        const std::lock_guard hold(helper.completed_mutex);
        helper.completed = std::move(done);
        if (depth == task.max_depth) {
            reached_.store(true, std::memory_order_relaxed);
        }
    }
}

void Helpers::run(Helper& helper, const HelperTask& task, int index) {
    try {
        if (!helper.history) {
            helper.history = std::make_unique<History>();
            helper.history->clear();
        }
        if (!helper.search || helper.weights_version != task.weights_version) {
            helper.search.reset();
            helper.search =
                std::make_unique<NodeSearch>(task.table, *helper.history, task.weights, task.style,
                                             FullSearchLimits{}, &stop_, task.start);
            helper.weights_version = task.weights_version;
        } else {
            helper.search->begin(task.style, FullSearchLimits{}, &stop_, task.start);
        }
    } catch (const std::bad_alloc&) {
        return;  // this helper sits the search out; the others go on
    }
    helper.search->set_root(task.root, task.game_keys);
    helper.search->set_root_moves(task.root_moves);
    helper.active.store(helper.search.get(), std::memory_order_release);
    deepen(helper, task, index);
}

void Helpers::start(const HelperTask& task) {
    stop();
    while (static_cast<int>(helpers_.size()) < pool_.size()) {
        helpers_.push_back(std::make_unique<Helper>());
    }
    for (const auto& helper : helpers_) {
        helper->active.store(nullptr, std::memory_order_relaxed);  // the last search's
        helper->completed = FullIteration{};
    }
    stop_.store(false, std::memory_order_relaxed);
    reached_.store(false, std::memory_order_relaxed);
    running_ = true;
    pool_.start([this, &task](int worker) {
        run(*helpers_[static_cast<std::size_t>(worker)], task, worker + 1);
    });
}

int64_t Helpers::stop() {
    if (!running_) {
        return 0;
    }
    stop_.store(true, std::memory_order_relaxed);
    pool_.wait();
    const int64_t searched = nodes();
    running_               = false;
    reached_.store(false, std::memory_order_relaxed);  // for the main thread's next search
    return searched;
}

FullIteration Helpers::deepest() const {
    FullIteration best;
    for (const auto& helper : helpers_) {
        const std::lock_guard hold(helper->completed_mutex);
        if (helper->completed.depth > best.depth) {
            best = helper->completed;
        }
    }
    return best;
}

int64_t Helpers::nodes() const {
    int64_t total = 0;
    if (!running_) {
        return 0;
    }
    for (const auto& helper : helpers_) {
        const NodeSearch* search = helper->active.load(std::memory_order_acquire);
        total += search != nullptr ? search->nodes() : 0;
    }
    return total;
}

void Helpers::clear_histories() {
    for (const auto& helper : helpers_) {
        if (helper->history) {
            helper->history->clear();
        }
    }
}

void Helpers::keep(int count) {
    stop();
    if (static_cast<int>(helpers_.size()) > count) {
        helpers_.resize(static_cast<std::size_t>(std::max(count, 0)));
    }
}

}  // namespace full
