// The float network the trainer fits: the engine's shape (network_format.h, one output layer
// per material bucket), all parameters in one flat array so that gradients and Adam treat them
// alike, its forward and backward pass.
#pragma once

#include "data.h"
#include "strong/nnue/network_format.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nnue_train {

constexpr int kInputs      = nnue_format::INPUTS;
constexpr int kHidden      = nnue_format::HIDDEN;
constexpr int kBuckets     = nnue_format::BUCKETS;
constexpr float kEvalScale = float(nnue_format::SCORE_SCALE);  // out * 400 = centipawns
constexpr float kClip      = 1.98f;  // |W1|, |b1|, |W2| stay below this so the int16s fit
constexpr int kQA          = nnue_format::SUM_SCALE;     // W1 and b1 quantization
constexpr int kQB          = nnue_format::OUTPUT_SCALE;  // W2 quantization

constexpr std::size_t kW1     = 0;
constexpr std::size_t kB1     = kW1 + std::size_t{kInputs} * kHidden;
constexpr std::size_t kW2     = kB1 + kHidden;
constexpr std::size_t kB2     = kW2 + std::size_t{kBuckets} * 2 * kHidden;
constexpr std::size_t kParams = kB2 + kBuckets;

struct Net {
    std::vector<float> p = std::vector<float>(kParams, 0.0f);

    float* w1() { return p.data() + kW1; }
    const float* w1() const { return p.data() + kW1; }
    float* b1() { return p.data() + kB1; }
    const float* b1() const { return p.data() + kB1; }
    // Bucket `b`'s output weights: 2 * kHidden, the side to move's half first.
    float* w2(int b) { return p.data() + kW2 + std::size_t(b) * 2 * kHidden; }
    const float* w2(int b) const { return p.data() + kW2 + std::size_t(b) * 2 * kHidden; }
    float& b2(int b) { return p[kB2 + b]; }
    float b2(int b) const { return p[kB2 + b]; }
};

void init_net(Net& net, std::uint64_t seed);

struct alignas(64) Accumulators {
    float acc[2][kHidden];  // by perspective: 0 White, 1 Black
};

void refresh(const Net& net, const Features& f, Accumulators& a);

// Output for the side to move `stm` through bucket `bucket`'s layer, in units of 400 centipawns.
float forward_output(const Net& net, const Accumulators& a, int stm, int bucket);

// The output bucket of a position with these features.
inline int bucket_of(const Features& f) {
    return nnue_format::bucket_of(f.count);
}

inline float sigmoid(float x) {
    return 1.0f / (1.0f + std::exp(-x));
}

// The target from the side to move's view: lambda * sigmoid(score / 400) + (1 - lambda) * result.
float target_of(const Sample& s, float lambda);

// Forward and backward for one position: adds d(squared error)/d(params) into `grad`, returns
// the squared error.
float train_one(const Net& net, const Sample& s, float lambda, float* grad);

float predict_error(const Net& net, const Sample& s, float lambda);

}  // namespace nnue_train
