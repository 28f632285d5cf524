// Adam over the flat parameter array, and the worker pool the trainer's steps run on: the
// calling thread hands every worker the same job and waits for all of them.
#pragma once

#include "model.h"

#include <barrier>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace nnue_train {

class Pool {
  public:
    explicit Pool(int threads)
        : threads_(threads), start_(threads + 1), done_(threads + 1), inner_(threads) {
        for (int t = 0; t < threads_; ++t) {
            workers_.emplace_back([this, t] { loop(t); });
        }
    }
    ~Pool() {
        quit_ = true;
        start_.arrive_and_wait();
        for (auto& w : workers_) {
            w.join();
        }
    }
    Pool(const Pool&)            = delete;
    Pool& operator=(const Pool&) = delete;

    int size() const { return threads_; }

    void run(std::function<void(int)> job) {
        job_ = std::move(job);
        start_.arrive_and_wait();
        done_.arrive_and_wait();
    }

    // For use inside a job: waits until every worker reaches this point.
    void sync() { inner_.arrive_and_wait(); }

  private:
    void loop(int t) {
        for (;;) {
            start_.arrive_and_wait();
            if (quit_) {
                return;
            }
            job_(t);
            done_.arrive_and_wait();
        }
    }

    int threads_;
    std::barrier<> start_;
    std::barrier<> done_;
    std::barrier<> inner_;
    std::function<void(int)> job_;
    bool quit_ = false;
    std::vector<std::thread> workers_;
};

struct Adam {
    std::vector<float> m = std::vector<float>(kParams, 0.0f);
    std::vector<float> v = std::vector<float>(kParams, 0.0f);
    std::uint64_t steps  = 0;
    float beta1          = 0.9f;
    float beta2          = 0.999f;
    float eps            = 1e-8f;
};

// One Adam step for parameters [lo, hi): the gradient is the sum of the workers' `grads`
// (cleared here) times `inv_n`; `step_size` has the bias corrections, `decay` is lr * weight
// decay (decoupled). W1, b1 and W2 are clipped to +-kClip.
void adam_update(Adam& adam, std::vector<float>& params, std::vector<std::vector<float>>& grads,
                 std::size_t lo, std::size_t hi, float inv_n, float step_size, float decay);

}  // namespace nnue_train
