// The evaluation network: 768 inputs (piece type and colour by square, seen from each side),
// one hidden layer of 256 whose sums are kept incrementally as moves are made, a squared
// clipped activation and one output. The weights are built into the program (quodrel.nnue in
// data/); without them, or with a damaged copy, the search keeps its hand-written evaluation.
#pragma once

#include "strong/board/board.h"

#include <cstddef>
#include <cstdint>

namespace full {

constexpr int NETWORK_INPUTS = 768;
constexpr int NETWORK_HIDDEN = 256;

// The hidden layer's sums for both points of view: White's, then Black's.
struct Accumulator {
    alignas(64) int16_t values[2][NETWORK_HIDDEN];
};

// Whether the built-in network was read and can be used.
bool network_ready();

// Whether `size` bytes at `data` are a network file of this engine's shape: the file's mark,
// its hidden size, and exactly the weights that shape needs.
bool network_file_fits(const unsigned char* data, std::size_t size);

// The built-in network file's bytes.
const unsigned char* built_in_network_file();
std::size_t built_in_network_size();

// The sums of `board` from scratch.
void refresh_accumulator(const Board& board, Accumulator& acc);

// `child`'s sums from `parent`'s: the squares whose piece differs between the two boards
// are taken off and put on (a null move changes none).
void update_accumulator(const Board& parent, const Board& child, const Accumulator& from,
                        Accumulator& to);

// The network's score in centipawns for the side `side` to move, within +-10,000.
int network_score(const Accumulator& acc, int side);

// The same for a board, from scratch (0 when the network is not ready).
int network_score(const Board& board);

}  // namespace full
