// The output layer's sum over one point of view's hidden sums: the sum over j of
// clipped(sums[j])^2 * weights[j], exactly (network_format.h bounds the weights so that 256
// neurons' products fit a 32-bit lane). AVX-512 or AVX2 where the build has them, a plain
// loop otherwise; integers only, so every build gives the same sum.
#pragma once

#include "strong/nnue/network_format.h"

#include <cstdint>

#if defined(__AVX512BW__) || defined(__AVX2__)
#include <immintrin.h>
#endif

namespace full::simd {

// clipped(x)^2 is at most 255^2 = 65,025: as a signed 16-bit number it is that less 65,536
// when its top bit is set, so sum(v^2 * w) = sum(signed(v^2) * w) + 65,536 * sum(top bit * w),
// both sums of pairs of 16-bit products (madd) in 32-bit lanes, widened after each 256 neurons.
#if defined(__AVX512BW__)
// Adds the two sums for 32 neurons into the 16 lanes of `low` and `high`.
inline void add_squared_products(__m512i& low, __m512i& high, const int16_t* sums,
                                 const int16_t* weights) {
    const __m512i x  = _mm512_loadu_si512(sums);
    const __m512i w  = _mm512_loadu_si512(weights);
    const __m512i v  = _mm512_min_epi16(_mm512_max_epi16(x, _mm512_setzero_si512()),
                                        _mm512_set1_epi16(nnue_format::SUM_SCALE));
    const __m512i vv = _mm512_mullo_epi16(v, v);
    low              = _mm512_add_epi32(low, _mm512_madd_epi16(vv, w));
    high             = _mm512_add_epi32(high, _mm512_madd_epi16(_mm512_srli_epi16(vv, 15), w));
}

inline int64_t lanes_total(__m512i acc) {
    alignas(64) int32_t lanes[16];
    _mm512_store_si512(lanes, acc);
    int64_t total = 0;
    for (const int32_t lane : lanes) {
        total += lane;
    }
    return total;
}

template <int SIZE> inline int64_t squared_sum(const int16_t* sums, const int16_t* weights) {
    int64_t total = 0;
    for (int b = 0; b < SIZE; b += 256) {
        __m512i low = _mm512_setzero_si512(), high = _mm512_setzero_si512();
        for (int j = b; j < b + 256 && j < SIZE; j += 32) {
            add_squared_products(low, high, sums + j, weights + j);
        }
        total += lanes_total(low) + lanes_total(high) * 65536;
    }
    return total;
}
#elif defined(__AVX2__)
// Adds the two sums for 16 neurons into the 8 lanes of `low` and `high`.
inline void add_squared_products(__m256i& low, __m256i& high, const int16_t* sums,
                                 const int16_t* weights) {
    const __m256i x  = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums));
    const __m256i w  = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights));
    const __m256i v  = _mm256_min_epi16(_mm256_max_epi16(x, _mm256_setzero_si256()),
                                        _mm256_set1_epi16(nnue_format::SUM_SCALE));
    const __m256i vv = _mm256_mullo_epi16(v, v);
    low              = _mm256_add_epi32(low, _mm256_madd_epi16(vv, w));
    high             = _mm256_add_epi32(high, _mm256_madd_epi16(_mm256_srli_epi16(vv, 15), w));
}

inline int64_t lanes_total(__m256i acc) {
    alignas(32) int32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), acc);
    int64_t total = 0;
    for (const int32_t lane : lanes) {
        total += lane;
    }
    return total;
}

template <int SIZE> inline int64_t squared_sum(const int16_t* sums, const int16_t* weights) {
    int64_t total = 0;
    for (int b = 0; b < SIZE; b += 256) {
        __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
        for (int j = b; j < b + 256 && j < SIZE; j += 16) {
            add_squared_products(low, high, sums + j, weights + j);
        }
        total += lanes_total(low) + lanes_total(high) * 65536;
    }
    return total;
}
#else
template <int SIZE> inline int64_t squared_sum(const int16_t* sums, const int16_t* weights) {
    constexpr int BLOCK = 32;  // neurons summed in 32 bits before widening
    int64_t total       = 0;
    for (int b = 0; b < SIZE; b += BLOCK) {
        int32_t block = 0;
        for (int j = b; j < b + BLOCK; ++j) {
            const int32_t v = nnue_format::clipped(sums[j]);
            block += v * v * weights[j];
        }
        total += block;
    }
    return total;
}
#endif

}  // namespace full::simd
