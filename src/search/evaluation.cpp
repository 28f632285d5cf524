// Static evaluation: material, the placement tables, the style term chosen by the emotion
// and the ply correction, packed into one score for the side to move.
#include "search/evaluation.h"

#include "board/attacks.h"
#include "board/move_generation.h"
#include "search/search_state.h"

#include <array>
#include <cstring>

namespace {

using SquareTable = std::array<int8_t, 64>;

// The tables below are drawn as White sees the board: rank 8 in the first row, file a on
// the left. `by_square` turns such a drawing into the board's index order (file + 8 * rank).
constexpr SquareTable by_square(const SquareTable& drawn) {
    SquareTable table{};
    for (int rank = 0; rank < 8; ++rank) {
        for (int file = 0; file < 8; ++file) {
            table[file + 8 * rank] = drawn[file + 8 * (7 - rank)];
        }
    }
    return table;
}

// The same table seen from the other side of the board: rank r takes the value of rank 7 - r.
constexpr SquareTable mirror_ranks(const SquareTable& table) {
    SquareTable mirrored{};
    for (int square = 0; square < 64; ++square) {
        mirrored[square] = table[(square & 7) + 8 * (7 - (square >> 3))];
    }
    return mirrored;
}

// clang-format off
constexpr SquareTable white_pawn_table = by_square({
     0,  0,  0,  0,  0,  0,  0,  0,
    18, 19, 20, 20, 20, 19, 19, 18,
    14, 15, 16, 16, 16, 15, 15, 14,
    10, 11, 12, 12, 12, 11, 11, 10,
     6,  7,  8,  8,  8,  7,  7,  6,
     3,  3,  4,  4,  4,  3,  3,  3,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
});

constexpr SquareTable knight_table = by_square({
     4,  6,  8,  8,  8,  8,  6,  4,
     6,  8, 12, 12, 12, 12,  8,  6,
     8, 12, 16, 16, 16, 16, 12,  8,
     8, 12, 16, 16, 16, 16, 12,  8,
     8, 12, 16, 16, 16, 16, 12,  8,
     8, 12, 16, 16, 16, 16, 12,  8,
     6,  8, 12, 12, 12, 12,  8,  6,
     4,  6,  8,  8,  8,  8,  6,  4,
});

constexpr SquareTable white_king_table = by_square({
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     2,  2,  2,  2,  2,  2,  2,  2,
     4,  4,  4,  4,  4,  4,  4,  4,
     4,  5,  6,  4,  4,  4,  6,  4,
});

constexpr SquareTable endgame_king_table = by_square({
     0,  2,  2,  2,  2,  2,  2,  0,
     2,  5,  5,  5,  5,  5,  5,  2,
     2,  5,  6,  6,  6,  6,  5,  2,
     2,  5,  6,  7,  7,  6,  5,  2,
     2,  5,  6,  7,  7,  6,  5,  2,
     2,  5,  6,  6,  6,  6,  5,  2,
     2,  5,  5,  5,  5,  5,  5,  2,
     0,  2,  2,  2,  2,  2,  2,  0,
});
// clang-format on

constexpr SquareTable black_pawn_table = mirror_ranks(white_pawn_table);
constexpr SquareTable black_king_table = mirror_ranks(white_king_table);
constexpr int8_t BISHOP_PLACEMENT      = 10;

// Placement of every piece code on every square, White's points positive and Black's
// negative, so that one pass over the board gives Pw - Pb. Index [endgame_kings][code][square];
// codes outside the piece table (rooks, queens, empty squares, anything else) score 0.
using PlacementTable = std::array<std::array<std::array<int16_t, 64>, 64>, 2>;

constexpr PlacementTable make_placement() {
    PlacementTable table{};
    for (int endgame = 0; endgame < 2; ++endgame) {
        for (int square = 0; square < 64; ++square) {
            table[endgame][WHITE_PAWN][square]   = white_pawn_table[square];
            table[endgame][WHITE_KNIGHT][square] = knight_table[square];
            table[endgame][WHITE_BISHOP][square] = BISHOP_PLACEMENT;
            table[endgame][WHITE_KING][square] =
                endgame ? endgame_king_table[square] : white_king_table[square];
            table[endgame][BLACK_PAWN][square]   = static_cast<int16_t>(-black_pawn_table[square]);
            table[endgame][BLACK_KNIGHT][square] = static_cast<int16_t>(-knight_table[square]);
            table[endgame][BLACK_BISHOP][square] = -BISHOP_PLACEMENT;
            table[endgame][BLACK_KING][square]   = static_cast<int16_t>(
                endgame ? -endgame_king_table[square] : -black_king_table[square]);
        }
    }
    return table;
}

constexpr PlacementTable placement = make_placement();

// Pw - Pb for the board.
int placement_balance(const uint8_t board[64], int endgame) {
    const auto& table = placement[endgame != 0 ? 1 : 0];
    int sum           = 0;
    for (int rank_start = 0; rank_start < 64; rank_start += 8) {
        uint64_t rank_bytes = 0;
        std::memcpy(&rank_bytes, board + rank_start, sizeof rank_bytes);
        if (rank_bytes == 0) {
            continue;  // an empty rank adds nothing
        }
        for (int square = rank_start; square < rank_start + 8; ++square) {
            const unsigned code = board[square];
            if (code < 64) {
                sum += table[code][square];
            }
        }
    }
    return sum;
}

}  // namespace

int opponent_king_attacked(const Position& pos) {
    const int opponent = pos.side_to_move == WHITE ? BLACK : WHITE;
    const int file     = opponent == WHITE ? pos.white_king_file : pos.black_king_file;
    const int rank     = opponent == WHITE ? pos.white_king_rank : pos.black_king_rank;
    if (!on_board(file, rank)) {
        return 0;
    }
    return is_square_attacked_on_board(pos.board, square_index(file, rank), opponent);
}

namespace {

// Keeps a score computed from out-of-range counts (a damaged set-up) clear of the sentinels.
int32_t clamp_static(int64_t value) {
    constexpr int64_t bound = SCORE_LIMIT - 1;
    if (value > bound) {
        return static_cast<int32_t>(bound);
    }
    if (value < -bound) {
        return static_cast<int32_t>(-bound);
    }
    return static_cast<int32_t>(value);
}

}  // namespace

int compute_endgame_kings(const Position& pos) {
    const bool white_bare =
        (pos.white_material == 0 || pos.white_material == 3) && pos.white_pawns == 0;
    const bool black_bare =
        (pos.black_material == 0 || pos.black_material == 3) && pos.black_pawns == 0;
    return (white_bare || black_bare) ? 1 : 0;
}

int32_t evaluate_position(const Position& pos, int ply, int in_check) {
    if (pos.king_captured || opponent_king_attacked(pos)) {
        return ILLEGAL_SCORE;
    }
    return evaluate_legal_position(pos, ply, in_check);
}

int32_t evaluate_legal_position(const Position& pos, int ply, int in_check) {
    {
        MoveList any;
        generate_moves(pos, any, in_check, 1, 0, 0);
        if (any.count == 0) {
            return in_check ? ply - MATE_SCORE : 0;
        }
    }

    const int64_t material_balance = static_cast<int64_t>(pos.white_material) - pos.black_material;
    int64_t g = 512 * material_balance + placement_balance(pos.board, search_state.endgame_kings);
    if (pos.side_to_move != WHITE) {
        g = -g;
    }

    const int64_t total = static_cast<int64_t>(pos.white_material) + pos.black_material;
    int64_t t           = 0;
    switch (search_state.config.emotion) {
    case 0:
        t = total;
        break;
    case 2:
        t = -total;
        break;
    case 3:
        t = g > 0 ? -total : (g < 0 ? total : 0);
        break;
    default:
        t = 0;
        break;
    }

    const int64_t u = (256 * g + t) * 128;
    if (u > 0) {
        return clamp_static(u + 2 - ply);
    }
    if (u < 0) {
        return clamp_static(u + ply - 2);
    }
    return 0;
}
