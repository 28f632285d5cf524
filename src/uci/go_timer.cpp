// The timer thread: it sleeps until the deadline or until it is cancelled; while pondering it
// looks for "ponderhit" every few milliseconds.
#include "uci/go_timer.h"

namespace {

constexpr auto PONDER_POLL = std::chrono::milliseconds(2);

}  // namespace

GoTimer::GoTimer(Clock::time_point start, int64_t hard_ms, std::atomic<bool>& stop,
                 const std::atomic<bool>* ponderhit)
    : stop_(stop), ponderhit_(ponderhit), start_(start), started_(ponderhit == nullptr) {
    // Pondering needs the thread even without a time limit, because run() is what records the
    // start time at "ponderhit".
    if (hard_ms >= 0 || ponderhit != nullptr) {
        thread_ = std::thread([this, hard_ms] { run(hard_ms); });
    }
}

GoTimer::~GoTimer() {
    {
        // Setting the flag under the mutex keeps run() from missing the wake-up between testing it
        // and falling asleep. The inner block ends before join(), since run() must take the mutex
        // again to return.
        std::lock_guard<std::mutex> hold(mutex_);
        cancelled_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void GoTimer::run(int64_t hard_ms) {
    std::unique_lock<std::mutex> hold(mutex_);
    while (!started_) {
        // The wait releases the mutex, so started() and running() can be called meanwhile. Raising
        // the ponderhit flag does not notify `changed_`, hence the polling.
        if (changed_.wait_for(hold, PONDER_POLL, [this] { return cancelled_; })) {
            return;
        }
        if (ponderhit_->load()) {
            started_ = true;
            start_   = Clock::now();
        }
    }
    if (hard_ms < 0) {
        return;
    }
    const Clock::time_point deadline = start_ + std::chrono::milliseconds(hard_ms);
    // False means the deadline passed without a cancel; a cancelled timer leaves the stop flag
    // alone.
    if (!changed_.wait_until(hold, deadline, [this] { return cancelled_; })) {
        stop_.store(true);
    }
}

GoTimer::Clock::time_point GoTimer::started() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return started_ || ponderhit_ == nullptr || !ponderhit_->load() ? start_ : Clock::now();
}

bool GoTimer::running() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return started_ || ponderhit_ == nullptr || ponderhit_->load();
}
