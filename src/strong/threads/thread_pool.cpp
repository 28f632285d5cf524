// The pool's workers: a generation count tells a sleeping worker that a new job has come.
#include "strong/threads/thread_pool.h"

#include <algorithm>
#include <system_error>

namespace full {

ThreadPool::~ThreadPool() {
    end_workers();
}

void ThreadPool::end_workers() {
    wait();
    {
        std::lock_guard<std::mutex> hold(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
    workers_.clear();
    quit_ = false;
}

int ThreadPool::resize(int count) {
    if (count == size()) {
        return count;
    }
    end_workers();
    workers_.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        try {
            workers_.emplace_back([this, i, seen = generation_] { work(i, seen); });
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the pool keeps those it got
        }
    }
    return size();
}

void ThreadPool::work(int worker, uint64_t seen) {
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
        wake_.wait(hold, [&] { return quit_ || generation_ != seen; });
        if (quit_) {
            return;
        }
        seen = generation_;
        hold.unlock();
        job_(worker);  // job_ stays as it is until every worker is done with it
        hold.lock();
        if (--busy_ == 0) {
            done_.notify_all();
        }
    }
}

void ThreadPool::start(Job job) {
    std::unique_lock<std::mutex> hold(mutex_);
    done_.wait(hold, [&] { return busy_ == 0; });
    if (workers_.empty()) {
        return;
    }
    job_  = std::move(job);
    busy_ = size();
    ++generation_;
    hold.unlock();
    wake_.notify_all();
}

void ThreadPool::wait() {
    std::unique_lock<std::mutex> hold(mutex_);
    done_.wait(hold, [&] { return busy_ == 0; });
}

void ThreadPool::run_everywhere(const std::function<void(int part, int parts)>& job) {
    const int parts = size() + 1;
    start([&job, parts](int worker) { job(worker, parts); });
    job(parts - 1, parts);
    wait();
}

}  // namespace full
