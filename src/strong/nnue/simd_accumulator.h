// The hidden sums' updates as whole rows of int16: AVX-512 or AVX2 where the build has them,
// plain loops otherwise. Every form adds with 16-bit wrap-around, so all builds agree.
#pragma once

#include <cstdint>

#if defined(__AVX512BW__) || defined(__AVX2__)
#include <immintrin.h>
#endif

namespace full::simd {

#if defined(__AVX512BW__)
constexpr int ROW_LANES = 32;
using RowVector         = __m512i;
inline RowVector load_row(const int16_t* p) {
    return _mm512_loadu_si512(p);
}
inline void store_row(int16_t* p, RowVector v) {
    _mm512_storeu_si512(p, v);
}
inline RowVector add_row(RowVector a, RowVector b) {
    return _mm512_add_epi16(a, b);
}
inline RowVector sub_row(RowVector a, RowVector b) {
    return _mm512_sub_epi16(a, b);
}
#elif defined(__AVX2__)
constexpr int ROW_LANES = 16;
using RowVector         = __m256i;
inline RowVector load_row(const int16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline void store_row(int16_t* p, RowVector v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
inline RowVector add_row(RowVector a, RowVector b) {
    return _mm256_add_epi16(a, b);
}
inline RowVector sub_row(RowVector a, RowVector b) {
    return _mm256_sub_epi16(a, b);
}
#endif

// out = in + the rows of `added` - the rows of `taken`, for SIZE sums (a multiple of 32); with
// ADDS and TAKES >= 0 the counts are fixed at compile time (a quiet move 1 and 1, a capture
// 1 and 2), with -1 they are `adds` and `takes`.
template <int SIZE, int ADDS = -1, int TAKES = -1>
inline void update_sums(int16_t* out, const int16_t* in, const int16_t* const* added, int adds,
                        const int16_t* const* taken, int takes) {
    static_assert(SIZE % 32 == 0);
    if constexpr (ADDS >= 0) {
        adds = ADDS;
    }
    if constexpr (TAKES >= 0) {
        takes = TAKES;
    }
#if defined(__AVX512BW__) || defined(__AVX2__)
    for (int j = 0; j < SIZE; j += ROW_LANES) {
        RowVector v = load_row(in + j);
        for (int a = 0; a < adds; ++a) {
            v = add_row(v, load_row(added[a] + j));
        }
        for (int t = 0; t < takes; ++t) {
            v = sub_row(v, load_row(taken[t] + j));
        }
        store_row(out + j, v);
    }
#else
    for (int j = 0; j < SIZE; ++j) {
        int32_t v = in[j];
        for (int a = 0; a < adds; ++a) {
            v += added[a][j];
        }
        for (int t = 0; t < takes; ++t) {
            v -= taken[t][j];
        }
        out[j] = static_cast<int16_t>(v);
    }
#endif
}

}  // namespace full::simd
