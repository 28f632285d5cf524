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

#if defined(__AVX512BW__)
// Adds clipped(x)^2 * w for 32 neurons into the 16 lanes of `acc`.
inline __m512i add_squared_products(__m512i acc, const int16_t* sums, const int16_t* weights) {
    const __m512i x    = _mm512_loadu_si512(sums);
    const __m512i w    = _mm512_loadu_si512(weights);
    const __m512i v    = _mm512_min_epi16(_mm512_max_epi16(x, _mm512_setzero_si512()),
                                          _mm512_set1_epi16(nnue_format::SUM_SCALE));
    const __m512i vv   = _mm512_mullo_epi16(v, v);  // at most 255^2: exact as unsigned 16 bits
    const __m512i sign = _mm512_srai_epi16(w, 15);
    const __m512i zero = _mm512_setzero_si512();
    acc                = _mm512_add_epi32(
                       acc, _mm512_mullo_epi32(_mm512_unpacklo_epi16(vv, zero), _mm512_unpacklo_epi16(w, sign)));
    return _mm512_add_epi32(
        acc, _mm512_mullo_epi32(_mm512_unpackhi_epi16(vv, zero), _mm512_unpackhi_epi16(w, sign)));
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
        __m512i acc = _mm512_setzero_si512();
        for (int j = b; j < b + 256 && j < SIZE; j += 32) {
            acc = add_squared_products(acc, sums + j, weights + j);
        }
        total += lanes_total(acc);
    }
    return total;
}
#elif defined(__AVX2__)
// Adds clipped(x)^2 * w for 16 neurons into the 8 lanes of `acc`.
inline __m256i add_squared_products(__m256i acc, const int16_t* sums, const int16_t* weights) {
    const __m256i x    = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums));
    const __m256i w    = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights));
    const __m256i v    = _mm256_min_epi16(_mm256_max_epi16(x, _mm256_setzero_si256()),
                                          _mm256_set1_epi16(nnue_format::SUM_SCALE));
    const __m256i vv   = _mm256_mullo_epi16(v, v);  // at most 255^2: exact as unsigned 16 bits
    const __m256i sign = _mm256_srai_epi16(w, 15);
    const __m256i zero = _mm256_setzero_si256();
    acc                = _mm256_add_epi32(
                       acc, _mm256_mullo_epi32(_mm256_unpacklo_epi16(vv, zero), _mm256_unpacklo_epi16(w, sign)));
    return _mm256_add_epi32(
        acc, _mm256_mullo_epi32(_mm256_unpackhi_epi16(vv, zero), _mm256_unpackhi_epi16(w, sign)));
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
        __m256i acc = _mm256_setzero_si256();
        for (int j = b; j < b + 256 && j < SIZE; j += 16) {
            acc = add_squared_products(acc, sums + j, weights + j);
        }
        total += lanes_total(acc);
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
