// Adam's update of a range of the parameters.
#include "optimiser.h"

#include <algorithm>
#include <cmath>

namespace nnue_train {

// Sums each parameter's gradient over the workers' arrays, updates both moments and moves the
// parameter. Only indexes in [lo, hi) are touched, so disjoint ranges can run concurrently once
// the workers have finished adding gradients.
void adam_update(Adam& adam, std::vector<float>& params, std::vector<std::vector<float>>& grads,
                 std::size_t lo, std::size_t hi, float inv_n, float step_size, float decay) {
    float* param   = params.data();
    float* m       = adam.m.data();
    float* v       = adam.v.data();
    const float b1 = adam.beta1, b2 = adam.beta2, eps = adam.eps;
    for (std::size_t i = lo; i < hi; ++i) {
        float g = 0;
        for (std::vector<float>& grad : grads) {
            g += grad[i];
            grad[i] = 0.0f;
        }
        g *= inv_n;
        m[i]    = b1 * m[i] + (1.0f - b1) * g;
        v[i]    = b2 * v[i] + (1.0f - b2) * g * g;
        float x = param[i] - decay * param[i];
        x -= step_size * m[i] / (std::sqrt(v[i]) + eps);
        // Output biases come last in the array, so this test exempts just them from clipping.
        param[i] = i < kB2 ? std::clamp(x, -kClip, kClip) : x;
    }
}

}  // namespace nnue_train
