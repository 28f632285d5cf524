// The helper threads: each deepens on its own, skipping some depths so that the helpers spread
// over the depths just beyond the main thread's, and leaves what it finds in the shared table.
#include "strong/threads/thread_pool.h"

#include "strong/search/search_records.h"

#include <algorithm>
#include <new>
#include <system_error>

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

void run_helper(NodeSearch& search, WindowSearch window, int index) {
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

ThreadPool::~ThreadPool() {
    stop();
}

void ThreadPool::set_helpers(int count) {
    stop();
    wanted_ = std::max(count, 0);
    if (static_cast<int>(helpers_.size()) > wanted_) {
        helpers_.resize(static_cast<std::size_t>(wanted_));
    }
}

bool ThreadPool::launch(Helper& helper, const HelperTask& task, int index) {
    try {
        if (!helper.history) {
            helper.history = std::make_unique<History>();
            helper.history->clear();
        }
        helper.search =
            std::make_unique<NodeSearch>(task.table, *helper.history, task.weights, task.style,
                                         FullSearchLimits{}, &stop_, task.start);
        helper.search->set_root(task.root, task.game_keys);
        NodeSearch& search        = *helper.search;
        const WindowSearch window = task.window;
        helper.thread =
            std::thread([&search, window, index] { run_helper(search, window, index); });
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error&) {
    }
    helper.search.reset();
    return false;
}

int ThreadPool::start(const HelperTask& task) {
    stop();
    for (Helper& helper : helpers_) {
        helper.search.reset();  // the last search's: counted no more
    }
    stop_.store(false, std::memory_order_relaxed);
    int running = 0;
    for (int i = 0; i < wanted_; ++i) {
        try {
            if (static_cast<int>(helpers_.size()) <= i) {
                helpers_.emplace_back();
            }
        } catch (const std::bad_alloc&) {
            break;
        }
        if (!launch(helpers_[static_cast<std::size_t>(i)], task, i + 1)) {
            break;  // fewer helpers than wanted: the search goes on with those running
        }
        ++running;
    }
    return running;
}

void ThreadPool::stop() {
    stop_.store(true, std::memory_order_relaxed);
    for (Helper& helper : helpers_) {
        if (helper.thread.joinable()) {
            helper.thread.join();
        }
    }
}

int64_t ThreadPool::nodes() const {
    int64_t total = 0;
    for (const Helper& helper : helpers_) {
        total += helper.search ? helper.search->nodes() : 0;
    }
    return total;
}

void ThreadPool::clear_histories() {
    for (Helper& helper : helpers_) {
        if (helper.history) {
            helper.history->clear();
        }
    }
}

}  // namespace full
