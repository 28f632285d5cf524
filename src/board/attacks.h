// Attack and check detection, and the cheap legality test used by move generation.
#pragma once

#include "board/move.h"
#include "board/position.h"

struct Step {
    int8_t file;
    int8_t rank;
};

// clang-format off
inline constexpr Step KNIGHT_JUMPS[8] = {{2, -1}, {2, 1}, {-2, -1}, {-2, 1}, {-1, 2}, {1, 2}, {-1, -2}, {1, -2}};
inline constexpr Step KING_STEPS[8]   = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
inline constexpr Step ROOK_DIRECTIONS[4]   = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
inline constexpr Step BISHOP_DIRECTIONS[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
inline constexpr Step QUEEN_DIRECTIONS[8]  = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
// clang-format on

// 1 when a piece of the side not to move attacks (file, rank), else 0.
int is_square_attacked(const Position& pos, int file, int rank);

// 1 when the king of the side to move is attacked.
int side_to_move_in_check(const Position& pos);

// Walks from (file, rank), exclusive, by the step; returns the type of the first piece met
// when it is not of `side`'s colour, else 0 (also when the walk leaves the board).
int first_piece_on_ray(const uint8_t board[64], int file, int rank, int file_step, int rank_step,
                       int side);

// 1 when making `move` would leave the mover's king attacked. The full attack test is used
// when `in_check` or `king_move` is set and for en passant captures; otherwise only the
// line through the square left is examined. `pos` is not changed.
int move_exposes_king(const Position& pos, const Move& move, int in_check, int king_move);
