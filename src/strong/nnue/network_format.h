// The evaluation network's file and integer arithmetic, the one definition that the engine and
// the trainer (tools/nnue/) both read: the shape, the scales of the quantized weights, the
// file's layout and its checks, and the step from the output's integer sum to centipawns.
// Standard library only.
//
// The file is little-endian and packed:
//   mark "QDNNUE03" | inputs, hidden, buckets (uint32 each) |
//   W1 int16[inputs][hidden], feature-major | b1 int16[hidden] |
//   W2 int16[buckets][2 * hidden], each bucket's side to move's half first | b2 int32[buckets] |
//   checksum uint64: FNV-1a over every byte before it.
// The output layer has one set of weights per bucket of material (bucket_of); a build may
// choose another shape (ENGINE_NETWORK_HIDDEN, ENGINE_NETWORK_BUCKETS in CMake) and then reads
// only files of that shape.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifndef QUODREL_NETWORK_HIDDEN
#define QUODREL_NETWORK_HIDDEN 512
#endif
#ifndef QUODREL_NETWORK_BUCKETS
#define QUODREL_NETWORK_BUCKETS 8
#endif

namespace nnue_format {

constexpr int INPUTS  = 768;                      // per point of view: colour x 6 types x 64
constexpr int HIDDEN  = QUODREL_NETWORK_HIDDEN;   // hidden sums per point of view
constexpr int BUCKETS = QUODREL_NETWORK_BUCKETS;  // output layers, chosen by material
static_assert(HIDDEN >= 32 && HIDDEN <= 4096 && HIDDEN % 32 == 0);
static_assert(BUCKETS >= 1 && BUCKETS <= 32);

// The output bucket of a position with `pieces` pieces on the board (kings included) for a
// network of `buckets` buckets: the range 2..32 cut into equal parts, so with 8 buckets
// (pieces - 1) / 4.
constexpr int bucket_of(int pieces, int buckets = BUCKETS) {
    return std::clamp((pieces - 1) * buckets / 32, 0, buckets - 1);
}

constexpr int SUM_SCALE    = 255;  // W1, b1 and the clipped hidden sums
constexpr int OUTPUT_SCALE = 256;  // W2
constexpr int SCORE_SCALE  = 400;  // centipawns per unit of output
// Scores are kept within this many centipawns either way: far beyond any real position's and
// far below the search's mate scores, whatever a hostile position makes of the sums.
constexpr int64_t SCORE_LIMIT = 10000;

// The output weights' largest magnitude: with it a block of 32 neurons' sum stays within 32
// bits (32 * 255^2 * 1024 < 2^31). The trainer's weights stay within 507.
constexpr int32_t OUTPUT_WEIGHT_LIMIT = 1024;

constexpr char MARK[8]       = {'Q', 'D', 'N', 'N', 'U', 'E', '0', '3'};
constexpr char OLDER_MARK[8] = {'Q', 'D', 'N', 'N', 'U', 'E', '0', '2'};  // one output, no buckets

constexpr std::size_t SHAPE_AT       = sizeof MARK;
constexpr std::size_t W1_AT          = SHAPE_AT + 3 * sizeof(uint32_t);
constexpr std::size_t B1_AT          = W1_AT + sizeof(int16_t) * INPUTS * HIDDEN;
constexpr std::size_t W2_AT          = B1_AT + sizeof(int16_t) * HIDDEN;
constexpr std::size_t B2_AT          = W2_AT + sizeof(int16_t) * BUCKETS * 2 * HIDDEN;
constexpr std::size_t CHECKSUM_AT    = B2_AT + sizeof(int32_t) * BUCKETS;
constexpr std::size_t FILE_BYTES     = CHECKSUM_AT + sizeof(uint64_t);
constexpr std::size_t LARGEST_LOADED = std::size_t{64} << 20;  // files past this are not read

// Feature of a piece of colour `colour` (0 White, 1 Black), type `type` (pawn 0, knight 1,
// bishop 2, rook 3, queen 4, king 5) on square `square` (a1 = 0) from `view`'s side.
constexpr int feature(int view, int colour, int type, int square) {
    return (colour == view ? 0 : 384) + 64 * type + (view == 0 ? square : square ^ 56);
}

inline uint64_t checksum(const unsigned char* data, std::size_t size) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 0x100000001b3ULL;
    }
    return hash;
}

enum class Fault {
    NONE,
    WRONG_SIZE,
    WRONG_MARK,
    OLDER_FORMAT,
    WRONG_SHAPE,
    WRONG_CHECKSUM,
    WRONG_RANGE
};

inline const char* describe(Fault fault) {
    switch (fault) {
    case Fault::NONE:
        return "a network file";
    case Fault::WRONG_SIZE:
        return "not a network file of this engine's size";
    case Fault::WRONG_MARK:
        return "not a network file (no QDNNUE03 mark)";
    case Fault::OLDER_FORMAT:
        return "a network file of the older format QDNNUE02 (quodrel-nnue-train convert "
               "turns it into this engine's)";
    case Fault::WRONG_SHAPE:
        return "a network of another shape (hidden size or output buckets)";
    case Fault::WRONG_CHECKSUM:
        return "a damaged network file (its checksum does not match)";
    case Fault::WRONG_RANGE:
        return "a network whose output weights are out of range";
    }
    return "";
}

template <typename T> T read_le(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// What is wrong with `size` bytes at `data` as a network file, or Fault::NONE.
inline Fault check(const unsigned char* data, std::size_t size) {
    if (data != nullptr && size >= sizeof MARK &&
        std::memcmp(data, OLDER_MARK, sizeof OLDER_MARK) == 0) {
        return Fault::OLDER_FORMAT;
    }
    if (data == nullptr || size < W1_AT) {
        return Fault::WRONG_SIZE;
    }
    if (std::memcmp(data, MARK, sizeof MARK) != 0) {
        return Fault::WRONG_MARK;
    }
    if (read_le<uint32_t>(data + SHAPE_AT) != INPUTS ||
        read_le<uint32_t>(data + SHAPE_AT + 4) != HIDDEN ||
        read_le<uint32_t>(data + SHAPE_AT + 8) != BUCKETS) {
        return Fault::WRONG_SHAPE;
    }
    if (size != FILE_BYTES) {
        return Fault::WRONG_SIZE;
    }
    if (read_le<uint64_t>(data + CHECKSUM_AT) != checksum(data, CHECKSUM_AT)) {
        return Fault::WRONG_CHECKSUM;
    }
    for (std::size_t at = W2_AT; at < B2_AT; at += sizeof(int16_t)) {
        const int32_t w = read_le<int16_t>(data + at);
        if (w > OUTPUT_WEIGHT_LIMIT || w < -OUTPUT_WEIGHT_LIMIT) {
            return Fault::WRONG_RANGE;
        }
    }
    return Fault::NONE;
}

// A hidden sum as the output layer sees it: clipped to [0, SUM_SCALE] (then squared).
inline int32_t clipped(int16_t sum) {
    return std::clamp<int32_t>(sum, 0, SUM_SCALE);
}

// Centipawns for the side to move from the output layer's exact sum of
// clipped(us)^2 * W2 + clipped(them)^2 * W2 and the output bias. Every `/` truncates toward 0.
inline int centipawns(int64_t sum, int32_t output_bias) {
    const int64_t out = sum / SUM_SCALE + output_bias;
    return static_cast<int>(std::clamp<int64_t>(out * SCORE_SCALE / (SUM_SCALE * OUTPUT_SCALE),
                                                -SCORE_LIMIT, SCORE_LIMIT));
}

}  // namespace nnue_format
