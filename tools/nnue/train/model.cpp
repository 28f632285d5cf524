// The float network's initialization, forward pass and gradient.
#include "model.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace nnue_train {

// Computes the network's output and its loss gradient one position at a time. train_one and
// predict_error decode a sample into features, refresh builds an accumulator per perspective, and
// forward_output turns these into one number, which sigmoid maps to the scale of target_of. The
// net is read-only after init_net, and train_one writes solely to the caller's gradient array, so
// threads with separate arrays can share a net.
void init_net(Net& net, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    // About 30 pieces of +-0.03 around a bias of 0.3 keep the accumulators well inside (0, 1).
    std::uniform_real_distribution<float> w1(-0.03f, 0.03f);
    // Random weights make hidden units differ; identical ones would receive identical gradients
    // and stay alike.
    std::uniform_real_distribution<float> w2(-0.05f, 0.05f);
    for (std::size_t i = 0; i < std::size_t{kInputs} * kHidden; ++i) {
        net.w1()[i] = w1(rng);
    }
    for (int j = 0; j < kHidden; ++j) {
        net.b1()[j] = 0.3f;
    }
    for (int b = 0; b < kBuckets; ++b) {
        for (int j = 0; j < 2 * kHidden; ++j) {
            net.w2(b)[j] = w2(rng);
        }
        net.b2(b) = 0.0f;
    }
}

void refresh(const Net& net, const Features& f, Accumulators& a) {
    for (int p = 0; p < 2; ++p) {
        float* acc = a.acc[p];
        // Starting from b1 overwrites old contents, so `a` may arrive uninitialized.
        std::memcpy(acc, net.b1(), sizeof(float) * kHidden);
        for (int k = 0; k < f.count; ++k) {
            const float* row = net.w1() + std::size_t(f.index[p][k]) * kHidden;
            for (int j = 0; j < kHidden; ++j) {
                acc[j] += row[j];
            }
        }
    }
}

inline float screlu(float x) {
    const float c = std::clamp(x, 0.0f, 1.0f);
    return c * c;
}

float forward_output(const Net& net, const Accumulators& a, int stm, int bucket) {
    // Separate lane sums allow vector code without reordering float additions. kHidden must be a
    // multiple of 16, or the last block reads past the accumulators.
    constexpr int kLanes = 16;
    float sums[kLanes]   = {};
    const float* us      = a.acc[stm];
    const float* them    = a.acc[stm ^ 1];
    const float* w2      = net.w2(bucket);
    for (int j = 0; j < kHidden; j += kLanes) {
        for (int l = 0; l < kLanes; ++l) {
            sums[l] += screlu(us[j + l]) * w2[j + l] + screlu(them[j + l]) * w2[kHidden + j + l];
        }
    }
    float out = net.b2(bucket);
    for (float s : sums) {
        out += s;
    }
    return out;
}

// Score and result are stored from White's view, result as 0, 1 or 2. With Black to move, score
// 400 and result 2 become -400 and 0, so lambda 0.5 gives about 0.5 * 0.269 = 0.134.
float target_of(const Sample& s, float lambda) {
    const float score_stm    = s.stm == 0 ? s.score : -float(s.score);
    const float result_white = 0.5f * s.result;
    const float result_stm   = s.stm == 0 ? result_white : 1.0f - result_white;
    return lambda * sigmoid(score_stm / kEvalScale) + (1.0f - lambda) * result_stm;
}

float train_one(const Net& net, const Sample& s, float lambda, float* grad) {
    Features f;
    decode(s, f);
    Accumulators a;
    refresh(net, f, a);
    const int stm    = s.stm;
    const int bucket = bucket_of(f);
    const float out  = forward_output(net, a, stm, bucket);
    const float pred = sigmoid(out);
    const float err  = pred - target_of(s, lambda);
    // Chain rule through the square and the sigmoid: out 0 and target 1 give err -0.5 and g = 2 *
    // -0.5 * 0.25 = -0.25.
    const float g    = 2.0f * err * pred * (1.0f - pred);

    const float* w2 = net.w2(bucket);
    float* gw2      = grad + kW2 + std::size_t(bucket) * 2 * kHidden;
    float* gb1      = grad + kB1;
    alignas(64) float delta[2][kHidden];
    for (int side = 0; side < 2; ++side) {
        const int p      = side == 0 ? stm : stm ^ 1;  // side 0 is "us", the first half of W2
        const float* acc = a.acc[p];
        const float* w   = w2 + side * kHidden;
        float* gw        = gw2 + side * kHidden;
        // Indexed by perspective, not side, to match f.index in the W1 loop below.
        float* d         = delta[p];
        for (int j = 0; j < kHidden; ++j) {
            const float x = acc[j];
            const float c = std::clamp(x, 0.0f, 1.0f);
            gw[j] += g * c * c;
            // The clamp is flat outside (0, 1), so a saturated unit passes nothing back to W1 or
            // b1.
            d[j] = (x > 0.0f && x < 1.0f) ? 2.0f * g * w[j] * x : 0.0f;
            // Both perspectives start from the same b1, so its gradient sums both deltas.
            gb1[j] += d[j];
        }
    }
    grad[kB2 + bucket] += g;
    for (int p = 0; p < 2; ++p) {
        const float* d = delta[p];
        for (int k = 0; k < f.count; ++k) {
            // Inactive features have zero gradient, so only the rows refresh added are touched.
            float* row = grad + kW1 + std::size_t(f.index[p][k]) * kHidden;
            for (int j = 0; j < kHidden; ++j) {
                row[j] += d[j];
            }
        }
    }
    return err * err;
}

float predict_error(const Net& net, const Sample& s, float lambda) {
    Features f;
    decode(s, f);
    Accumulators a;
    refresh(net, f, a);
    const float err = sigmoid(forward_output(net, a, s.stm, bucket_of(f))) - target_of(s, lambda);
    return err * err;
}

}  // namespace nnue_train
