// The evaluation network: 768 inputs (piece type and colour by square, seen from each side),
// one hidden layer whose sums are kept incrementally as moves are made, a squared clipped
// activation and an output layer chosen by the material on the board (the shape, the file and
// the arithmetic: network_format.h). The
// built-in weights (quodrel.nnue in data/) are read at start-up; a network file can replace
// them at run time. Without a network the search keeps its hand-written evaluation.
#pragma once

#include "strong/board/board.h"
#include "strong/nnue/network_format.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace full {

constexpr int NETWORK_INPUTS  = nnue_format::INPUTS;
constexpr int NETWORK_HIDDEN  = nnue_format::HIDDEN;
constexpr int NETWORK_BUCKETS = nnue_format::BUCKETS;
// The name the built-in network answers to.
constexpr const char* BUILT_IN_NETWORK_NAME = "quodrel.nnue";

// The hidden layer's sums for both points of view: White's, then Black's.
struct Accumulator {
    alignas(64) int16_t values[2][NETWORK_HIDDEN];
};

// Whether a network was read and can be used.
bool network_ready();

// Whether `size` bytes at `data` are a network file of this engine's shape: its size, mark,
// shape and checksum.
bool network_file_fits(const unsigned char* data, std::size_t size);

// Uses the network of the file at `data` in place of the one in use, when the file passes the
// checks. Returns the empty string, or why the file was refused (the network in use stays).
// Not while a search runs; the searches' tables and caches hold the old network's scores.
std::string use_network(const unsigned char* data, std::size_t size, const std::string& name);

// Reads the network file at `path` and uses it as use_network does; the built-in name (or an
// empty path) goes back to the built-in network. Returns the empty string or why not.
std::string load_network_file(const std::string& path);

// The name of the network in use: the built-in name or the path it was read from.
std::string network_in_use();

// The built-in network file's bytes.
const unsigned char* built_in_network_file();
std::size_t built_in_network_size();

// The sums of `board` from scratch.
void refresh_accumulator(const Board& board, Accumulator& acc);

// `child`'s sums from `parent`'s: the squares whose piece differs between the two boards
// are taken off and put on (a null move changes none).
void update_accumulator(const Board& parent, const Board& child, const Accumulator& from,
                        Accumulator& to);

// The network's score in centipawns for the side to move of `board`, whose sums `acc` holds,
// within +-10,000.
int network_score(const Accumulator& acc, const Board& board);

// The same for a board, from scratch (0 when the network is not ready).
int network_score(const Board& board);

}  // namespace full
