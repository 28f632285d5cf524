// The hard time limit of one "go": a thread that raises the stop flag once the move's time is
// spent. The time runs from the start of the search, or for "go ponder" from "ponderhit".
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class GoTimer {
  public:
    using Clock = std::chrono::steady_clock;

    // Raises `stop` `hard_ms` after `start` (never for a negative `hard_ms`). With a
    // `ponderhit` flag the time only starts when that flag is raised.
    GoTimer(Clock::time_point start, int64_t hard_ms, std::atomic<bool>& stop,
            const std::atomic<bool>* ponderhit);
    ~GoTimer();
    GoTimer(const GoTimer&)            = delete;
    GoTimer& operator=(const GoTimer&) = delete;

    // When the time started: the search's start, or the moment "ponderhit" was seen (the
    // time point it is asked, when the flag is up but the thread has not seen it yet).
    Clock::time_point started() const;
    // Whether the time runs (not pondering, or "ponderhit" has come).
    bool running() const;

  private:
    void run(int64_t hard_ms);

    std::atomic<bool>& stop_;
    const std::atomic<bool>* ponderhit_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool cancelled_ = false;
    Clock::time_point start_;
    bool started_ = false;
    std::thread thread_;
};
