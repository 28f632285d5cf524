// Attack and check detection, and the cheap legality test used by move generation.
#pragma once

#include "board/move.h"
#include "board/position.h"

#include <array>
#include <cstdint>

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

// Square tables derived from the step tables at compile time, so that the hot loops walk
// square indices instead of testing file and rank bounds at every step.
namespace square_tables {

// Target squares of the eight steps of `steps` from every square, in table order; -1 where a
// step leaves the board.
constexpr std::array<std::array<int8_t, 8>, 64> targets_of(const Step (&steps)[8]) {
    std::array<std::array<int8_t, 8>, 64> table{};
    for (int square = 0; square < 64; ++square) {
        for (int i = 0; i < 8; ++i) {
            const int file   = square % 8 + steps[i].file;
            const int rank   = square / 8 + steps[i].rank;
            table[square][i] = on_board(file, rank) ? static_cast<int8_t>(square_index(file, rank))
                                                    : static_cast<int8_t>(-1);
        }
    }
    return table;
}

inline constexpr auto KNIGHT_TARGETS = targets_of(KNIGHT_JUMPS);
inline constexpr auto KING_TARGETS   = targets_of(KING_STEPS);

// Index step of each queen direction (rook directions are 0..3, bishop directions 4..7, both
// in their own tables' order).
inline constexpr int8_t DIRECTION_DELTA[8] = {-1, 1, -8, 8, -9, 7, -7, 9};

// Number of squares from a square to the board's edge in each queen direction.
constexpr std::array<std::array<uint8_t, 8>, 64> make_ray_lengths() {
    std::array<std::array<uint8_t, 8>, 64> table{};
    for (int square = 0; square < 64; ++square) {
        for (int d = 0; d < 8; ++d) {
            int file   = square % 8;
            int rank   = square / 8;
            int length = 0;
            for (;;) {
                file += QUEEN_DIRECTIONS[d].file;
                rank += QUEEN_DIRECTIONS[d].rank;
                if (!on_board(file, rank)) {
                    break;
                }
                ++length;
            }
            table[square][d] = static_cast<uint8_t>(length);
        }
    }
    return table;
}

inline constexpr auto RAY_LENGTH = make_ray_lengths();

// Queen direction leading from the first square to the second when both lie on one line or
// diagonal; -1 otherwise (and for equal squares).
constexpr std::array<std::array<int8_t, 64>, 64> make_line_directions() {
    std::array<std::array<int8_t, 64>, 64> table{};
    for (int from = 0; from < 64; ++from) {
        for (int to = 0; to < 64; ++to) {
            table[from][to] = -1;
        }
        for (int d = 0; d < 8; ++d) {
            int square = from;
            for (int n = 0; n < RAY_LENGTH[from][d]; ++n) {
                square += DIRECTION_DELTA[d];
                table[from][square] = static_cast<int8_t>(d);
            }
        }
    }
    return table;
}

inline constexpr auto LINE_DIRECTION = make_line_directions();

}  // namespace square_tables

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

// The attack test on a bare board: 1 when a piece not of `side`'s colour attacks `square`
// (0..63). The same answer as is_square_attacked on a position with that board and side.
int is_square_attacked_on_board(const uint8_t board[64], int square, int side);

// The same test with the board read as if `vacated` (a square of `side`'s own, or -1) were
// empty: a king stepping away from `vacated` must not shield its new square from a line
// through its old one. Inline because move generation runs it for every king step.
inline int is_square_attacked_ignoring(const uint8_t board[64], int square, int side, int vacated) {
    using namespace square_tables;
    const uint8_t own  = colour_part(side);
    const int file     = square & 7;
    const int rank     = square >> 3;
    const uint8_t mask = TYPE_MASK;

    const uint8_t enemy_knight = side == WHITE ? BLACK_KNIGHT : WHITE_KNIGHT;
    for (const int8_t target : KNIGHT_TARGETS[square]) {
        if (target >= 0 && board[target] == enemy_knight) {
            return 1;
        }
    }
    if (side == WHITE) {
        if (rank < 7 && ((file > 0 && board[square + 7] == BLACK_PAWN) ||
                         (file < 7 && board[square + 9] == BLACK_PAWN))) {
            return 1;
        }
    } else if (rank > 0 && ((file > 0 && board[square - 9] == WHITE_PAWN) ||
                            (file < 7 && board[square - 7] == WHITE_PAWN))) {
        return 1;
    }
    for (int d = 0; d < 8; ++d) {
        const int delta  = DIRECTION_DELTA[d];
        const int slider = d < 4 ? ROOK : BISHOP;
        int s            = square;
        for (int n = RAY_LENGTH[square][d]; n > 0; --n) {
            s += delta;
            const uint8_t piece = board[s];
            if (piece != EMPTY && s != vacated) {
                const int type = piece & mask;
                if ((piece & COLOUR_MASK) != own && (type == slider || type == QUEEN)) {
                    return 1;
                }
                break;
            }
        }
    }
    const uint8_t enemy_king = side == WHITE ? BLACK_KING : WHITE_KING;
    for (const int8_t target : KING_TARGETS[square]) {
        if (target >= 0 && board[target] == enemy_king) {
            return 1;
        }
    }
    return 0;
}

// The board effects of a quiet make_move for the mover `side`: plays `move` on `board` and
// returns the mover's king square (0..63) afterwards, given the two king squares before it.
// Nothing else of a position is involved, so legality tests need only a 64-byte scratch board.
int play_on_board(uint8_t board[64], const Move& move, int side, int white_king, int black_king);
