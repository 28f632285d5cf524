// Narrowing of 64-bit intermediate values to the engine's 32-bit fields.
#pragma once

#include <algorithm>
#include <cstdint>

// `value` clamped to the range of int32_t.
inline int32_t clamp_to_int32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
