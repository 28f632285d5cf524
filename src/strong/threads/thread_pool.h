// Worker threads that live from one search to the next: each sleeps on a condition variable
// until the pool gives every worker a job, runs it, and sleeps again. The pool knows nothing
// of searching; the lazy SMP helpers (helpers.h) and the table's clearing run on it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace full {

class ThreadPool {
  public:
    using Job = std::function<void(int worker)>;

    ThreadPool() = default;
    ~ThreadPool();
    ThreadPool(const ThreadPool&)            = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Makes the pool `count` workers (after the running job ends); returns how many it has,
    // fewer than `count` when a thread cannot be had.
    int resize(int count);
    int size() const { return static_cast<int>(workers_.size()); }

    // Runs `job` on every worker (worker 0, 1, ...) and returns at once; an earlier job is
    // waited for first.
    void start(Job job);
    // Waits until every worker has finished the job it was given.
    void wait();
    // Splits work in `parts` = size() + 1 parts: `job(part, parts)` runs on every worker and on
    // the calling thread; returns when all are done.
    void run_everywhere(const std::function<void(int part, int parts)>& job);

  private:
    void work(int worker, uint64_t seen);
    void end_workers();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    Job job_;
    uint64_t generation_ = 0;  // counts the jobs given
    int busy_            = 0;  // workers still on the current job
    bool quit_           = false;
};

}  // namespace full
