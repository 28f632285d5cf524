// Training positions: the compact sample, reading data files (the text lines
// "FEN | score | result" and the data generator's packed records) and a position's features.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nnue_train {

// A position stored compactly: occupancy plus one nibble (colour * 6 + type) per occupied
// square in square order. 32 bytes each.
struct Sample {
    std::uint64_t occupied  = 0;
    std::uint8_t pieces[16] = {};
    std::int16_t score      = 0;  // centipawns, White's view
    std::uint8_t stm        = 0;  // 0 White, 1 Black
    std::uint8_t result     = 0;  // 0 Black won, 1 draw, 2 White won
};
static_assert(sizeof(Sample) == 32);

// Reads the board and side-to-move fields of a FEN; the other fields are not needed.
// Refuses anything that is not a plausible position (bad ranks, more than 32 pieces, not
// exactly one king per side).
bool parse_fen(std::string_view fen, Sample& out);

// The same position with the a-file and the h-file swapped (castling rights are not kept in
// a sample, so the mirror is as good a position as the original).
Sample mirrored_sample(const Sample& in);

// One data line, "FEN | score | result"; false when it does not parse.
bool parse_line(std::string_view line, Sample& out);

// The position's features for both perspectives, indexed [perspective][piece].
struct Features {
    int count = 0;
    int index[2][32];
};

void decode(const Sample& s, Features& f);

struct LoadStats {
    std::size_t accepted     = 0;
    std::size_t rejected     = 0;
    std::size_t unterminated = 0;
    std::string first_rejected;
};

// Reads up to `limit` positions in all from the file at `path` into `out`: packed records
// (tools/nnue/packed_position.h) when the name ends in ".bin", text lines otherwise. A last
// record or line that may still be being written is left out. False when it cannot be read.
bool load_file(const std::string& path, int threads, std::size_t limit, std::vector<Sample>& out,
               LoadStats& stats);

}  // namespace nnue_train
