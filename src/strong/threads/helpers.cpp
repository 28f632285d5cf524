// The helpers' iterations: each deepens on its own, skipping some depths so that the helpers
// spread over the depths just beyond the main thread's, and leaves what it finds in the table.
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

void deepen(NodeSearch& search, WindowSearch window, int index) {
    int previous = 0;
    for (int depth = 1; depth <= MAX_PLY; ++depth) {
        if (depth > 1 && skips_depth(index, depth)) {
            continue;
        }
        const int score = window(search, depth, previous);
        if (search.aborted()) {
            return;
        }
        previous = score;
    }
}

}  // namespace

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
    helper.active.store(helper.search.get(), std::memory_order_release);
    deepen(*helper.search, task.window, index);
}

void Helpers::start(const HelperTask& task) {
    stop();
    while (static_cast<int>(helpers_.size()) < pool_.size()) {
        helpers_.push_back(std::make_unique<Helper>());
    }
    for (const auto& helper : helpers_) {
        helper->active.store(nullptr, std::memory_order_relaxed);  // the last search's
    }
    stop_.store(false, std::memory_order_relaxed);
    running_ = true;
    pool_.start([this, &task](int worker) {
        run(*helpers_[static_cast<std::size_t>(worker)], task, worker + 1);
    });
}

void Helpers::stop() {
    if (!running_) {
        return;
    }
    stop_.store(true, std::memory_order_relaxed);
    pool_.wait();
    running_ = false;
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
