// What a move does to the 64 squares, in small steps shared by make_move and by the
// legality test's scratch board (attacks.cpp), so that the two can never disagree.
#pragma once

#include "board/move.h"
#include "board/position.h"

#include <cstdint>

namespace board_effects {

inline int type_of(uint8_t code) {
    return code & TYPE_MASK;
}

// A pawn moving diagonally onto an empty square takes the pawn beside it en passant.
inline bool is_en_passant(uint8_t piece, const Move& move, uint8_t taken) {
    return type_of(piece) == PAWN && move.from_file != move.to_file && taken == EMPTY;
}

inline bool is_promotion(uint8_t piece, const Move& move) {
    return type_of(piece) == PAWN && (move.to_rank == 0 || move.to_rank == 7);
}

// A king's two-square step from the e-file castles.
inline bool is_castling(uint8_t piece, const Move& move) {
    return type_of(piece) == KING && move.from_file == 4 &&
           (move.to_file == 6 || move.to_file == 2);
}

// A king moving onto its own rook castles with it (Chess960 positions write castling so).
inline bool is_castling_960(uint8_t piece, uint8_t taken) {
    return type_of(piece) == KING && taken == piece - KING + ROOK;
}

// Where the king of a Chess960 castling from `from` onto its rook on `to` lands.
inline int castling_960_landing(int from, int to) {
    return (from & 56) + (to > from ? 6 : 2);
}

// The square of the pawn taken en passant: beside the start square, on the target file.
inline int en_passant_victim(const Move& move) {
    return square_index(move.to_file, move.from_rank);
}

inline void move_piece(uint8_t* board, int from, int to, uint8_t piece) {
    board[to]   = piece;
    board[from] = EMPTY;
}

inline void take_en_passant(uint8_t* board, const Move& move, int from, int to, uint8_t piece) {
    board[en_passant_victim(move)] = EMPTY;
    move_piece(board, from, to, piece);
}

// The pawn becomes a piece of `side` of the move's promotion type.
inline void promote(uint8_t* board, const Move& move, int from, int to, int side) {
    board[to]   = static_cast<uint8_t>(colour_part(side) + move.promotion);
    board[from] = EMPTY;
}

// The king and the rook of its side of the board change places.
inline void castle(uint8_t* board, const Move& move, int from, int to, uint8_t king) {
    const int rook_from = square_index(move.to_file == 6 ? 7 : 0, move.from_rank);
    const int rook_to   = square_index(move.to_file == 6 ? 5 : 3, move.to_rank);
    const uint8_t rook  = board[rook_from];
    board[to]           = king;
    board[rook_to]      = rook;
    board[from]         = EMPTY;
    board[rook_from]    = EMPTY;
}

// The king and its rook of a Chess960 castling go to the files of ordinary castling.
inline void castle_960(uint8_t* board, int from, int to, uint8_t king) {
    const uint8_t rook                       = board[to];
    board[from]                              = EMPTY;
    board[to]                                = EMPTY;
    board[castling_960_landing(from, to)]    = king;
    board[(from & 56) + (to > from ? 5 : 3)] = rook;
}

}  // namespace board_effects
