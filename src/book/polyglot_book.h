// Polyglot opening books (".bin"): 16-byte entries, big-endian, sorted by the Polyglot key of
// their position (book/polyglot_key.h). Each entry names a move of the position and its
// weight; the book's move is drawn among a position's entries in proportion to the weights.
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "core/random.h"

#include <cstdint>
#include <vector>

struct PolyglotEntry {
    uint64_t key;
    uint16_t move;    // to file, to rank, from file, from rank (3 bits each), promotion
    uint16_t weight;  // the entry's share among its position's entries
    uint32_t learn;
};

// Whether `bytes` are a Polyglot book: a whole, non-zero number of entries in ascending key
// order, every move naming two different squares and a promotion of 0 to 4.
bool is_polyglot_book(const std::vector<char>& bytes);

// The entries of a Polyglot book's bytes, in file order (a trailing partial entry dropped).
std::vector<PolyglotEntry> read_polyglot_entries(const std::vector<char>& bytes);

// The legal move of `pos` an entry's move stands for, castling written as the king taking
// its rook (in ordinary chess the engine's king step of two files); false when none is.
bool polyglot_move_in(const Position& pos, uint16_t code, Move& move);

// Draws the book's move for `pos` among the entries of its key whose move is legal there, with
// a chance in proportion to each weight (evenly when every weight is 0). False when the book
// has no legal move for the position.
bool choose_polyglot_move(const std::vector<PolyglotEntry>& book, const Position& pos,
                          RandomGenerator& rng, Move& move);
