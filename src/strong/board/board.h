// The full search's board: square sets by type and side, a square-by-square record of the
// pieces, castling rights, the en passant square, the half-move clock, the checking pieces
// and an incrementally kept 64-bit key. Small enough to be copied for every move tried.
//
// Piece types and piece codes are the engine's (core/pieces.h). A move is 16 bits: origin,
// destination and promotion type; castling and en passant follow from the board.
#pragma once

#include "core/pieces.h"
#include "strong/board/bitboard.h"
#include "strong/eval/packed_score.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

struct Position;

namespace full {

using FastMove = uint16_t;  // origin | destination << 6 | promotion type << 12; 0 is none

constexpr FastMove NO_FAST_MOVE = 0;

constexpr FastMove make_fast_move(int from, int to, int promotion = 0) {
    return static_cast<FastMove>(from | (to << 6) | (promotion << 12));
}
constexpr int move_from(FastMove m) {
    return m & 63;
}
constexpr int move_to(FastMove m) {
    return (m >> 6) & 63;
}
constexpr int move_promotion(FastMove m) {
    return m >> 12;  // 0 none, else ROOK, KNIGHT, BISHOP or QUEEN
}

// Castling rights as bits. Bit i is right i of board/castling.h.
constexpr uint8_t WHITE_SHORT = 1, WHITE_LONG = 2, BLACK_SHORT = 4, BLACK_LONG = 8;
// Set in a Chess960 board's rook files (Board::castle_rook_square).
constexpr uint16_t CHESS960_CASTLING = 1 << 12;
constexpr int NO_SQUARE              = 64;

class Board {
  public:
    // Sets the board from FEN text (placement, side, castling, en passant, half-move clock).
    // False, with the board left unusable, for text that does not describe a position with
    // one king a side, no pawn on the first or last rank and the side not to move not in check.
    bool set_fen(const std::string& fen);
    // The same from the engine's position record.
    bool set_position(const Position& pos);

    int side() const { return side_; }
    uint64_t key() const { return key_; }
    int fifty() const { return fifty_; }
    uint8_t castling() const { return castling_; }
    // Chess960 castling: the king and rooks start on any files, and castling is written as
    // the king taking its own rook. Ordinary chess castles from e1/e8 as a two-file step.
    bool chess960() const { return castle_files_ != 0; }
    // Start square of the rook of right `right` (0 to 3, as the bits of castling()).
    int castle_rook_square(int right) const {
        const int file =
            castle_files_ != 0 ? (castle_files_ >> (3 * right)) & 7 : (right % 2 == 0 ? 7 : 0);
        return (right < 2 ? 0 : 56) + file;
    }
    int en_passant() const { return ep_; }  // NO_SQUARE when no capture en passant is possible
    uint8_t piece_on(int square) const { return squares_[square]; }
    int type_on(int square) const { return squares_[square] & TYPE_MASK; }
    int king_square(int side) const { return king_[side]; }
    bb::Bitboard occupied() const { return side_bb_[0] | side_bb_[1]; }
    bb::Bitboard pieces(int side) const { return side_bb_[side]; }
    bb::Bitboard pieces(int side, int type) const { return side_bb_[side] & type_bb_[type]; }
    bb::Bitboard of_type(int type) const { return type_bb_[type]; }
    bb::Bitboard checkers() const { return checkers_; }
    bool in_check() const { return checkers_ != 0; }
    // The evaluation's placement values (piece_tables.h) of White's pieces minus Black's,
    // middlegame and endgame packed, kept as the pieces move.
    PackedScore placement() const { return placement_; }

    // Pieces of both sides attacking `square` with `occupied` as the blockers.
    bb::Bitboard attackers_to(int square, bb::Bitboard occupied) const;
    // Whether a piece of `by` attacks `square`.
    bool attacked_by(int by, int square, bb::Bitboard occupied) const;

    bool is_capture(FastMove m) const {
        return (side_bb_[side_ ^ 1] & bb::bit(move_to(m))) != 0 || is_en_passant(m);
    }
    bool is_en_passant(FastMove m) const {
        return move_to(m) == ep_ && type_on(move_from(m)) == PAWN;
    }
    bool is_tactical(FastMove m) const { return move_promotion(m) != 0 || is_capture(m); }

    // Becomes a copy of `other`: sixteen bytes at a time, written out, where the compiler
    // would call the library for a block of this size (the search copies a board per move).
    void copy_from(const Board& other) {
        copy_chunks(other, std::make_index_sequence<sizeof(Board) / 16>{});
    }
    // Plays `m`, which must be legal here, switching the side to move.
    void play(FastMove m);
    // Passes the move to the other side.
    void play_null();
    // Whether `m` (from any source) is a legal move here.
    bool is_legal(FastMove m) const;
    // The key computed from scratch, for checking the incremental one.
    uint64_t compute_key() const;
    std::string fen() const;

  private:
    template <std::size_t... Chunk>
    void copy_chunks(const Board& other, std::index_sequence<Chunk...>) {
        constexpr std::size_t whole = 16 * sizeof...(Chunk);
        auto* to                    = reinterpret_cast<unsigned char*>(this);
        const auto* from            = reinterpret_cast<const unsigned char*>(&other);
        (std::memcpy(to + 16 * Chunk, from + 16 * Chunk, 16), ...);
        std::memcpy(to + whole, from + whole, sizeof(Board) - whole);
    }
    void put(int square, uint8_t code);
    void remove(int square);
    void relocate(int from, int to);
    bool finish_setup(int fifty);
    void play_special(FastMove m, int type);
    void castle_960(int from, int to);
    uint8_t rights_kept_960(int from, int to, int type) const;
    uint8_t rights_after(int from, int to, int type) const;
    void read_castling(const std::string& rights);
    bool castling_listed(FastMove m) const;

    bb::Bitboard type_bb_[7];
    bb::Bitboard side_bb_[2];
    bb::Bitboard checkers_;
    uint64_t key_;
    PackedScore placement_;
    uint8_t squares_[64];
    uint8_t king_[2];
    uint8_t side_;
    uint8_t castling_;
    uint8_t ep_;
    uint8_t fifty_;
    uint16_t castle_files_;  // 0, or CHESS960_CASTLING with three bits of rook file per right
};

// Zobrist keys: pieces by code and square, the side to move, castling rights, en passant file.
struct ZobristKeys {
    uint64_t piece[64][64];
    uint64_t side;
    uint64_t castling[16];
    uint64_t en_passant[8];
};
extern const ZobristKeys ZOBRIST;

// Coordinate text ("e2e4", "e7e8q").
std::string fast_move_text(FastMove m);

}  // namespace full
