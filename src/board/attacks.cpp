// Attack and check detection, and the legality test that move generation applies to every
// move it offers.
#include "board/attacks.h"

#include "board/board_effects.h"

#include <cstring>

using board_effects::type_of;
using namespace square_tables;

namespace {

// The line test of the cheap legality check: walks from the king through `from` and reports
// whether the first piece met is an enemy slider of the line's kind. The board is read as if
// `vacated` were empty and `to` held `moved` (pass -1 for both when the board already shows the
// move).
inline int exposed_through(const uint8_t* board, int king, int from, int vacated, int to,
                           uint8_t moved, uint8_t own) {
    const int d = LINE_DIRECTION[king][from];
    if (d < 0) {
        return 0;
    }
    const int delta = DIRECTION_DELTA[d];
    int s           = king;
    for (int n = RAY_LENGTH[king][d]; n > 0; --n) {
        s += delta;
        uint8_t piece = board[s];
        if (s == to) {
            piece = moved;
        } else if (s == vacated) {
            continue;
        }
        if (piece != EMPTY) {
            if ((piece & COLOUR_MASK) == own) {
                return 0;
            }
            const int type = type_of(piece);
            return d >= 4 ? (type == BISHOP || type == QUEEN) : (type == ROOK || type == QUEEN);
        }
    }
    return 0;
}

inline bool move_on_board(const Move& move) {
    return on_board(move.from_file, move.from_rank) && on_board(move.to_file, move.to_rank);
}

}  // namespace

int is_square_attacked_on_board(const uint8_t board[64], int square, int side) {
    return is_square_attacked_ignoring(board, square, side, -1);
}

int is_square_attacked(const Position& pos, int file, int rank) {
    if (!on_board(file, rank)) {
        return 0;
    }
    return is_square_attacked_on_board(pos.board, square_index(file, rank), pos.side_to_move);
}

int side_to_move_in_check(const Position& pos) {
    const bool white   = pos.side_to_move == WHITE;
    const int file     = white ? pos.white_king_file : pos.black_king_file;
    const int rank     = white ? pos.white_king_rank : pos.black_king_rank;
    const uint8_t king = white ? WHITE_KING : BLACK_KING;
    // A set-up position may lack the king: a side without its king is never in check, or
    // the search would extend every node whose empty king square is attacked.
    if (!on_board(file, rank) || pos.board[square_index(file, rank)] != king) {
        return 0;
    }
    return is_square_attacked(pos, file, rank);
}

int first_piece_on_ray(const uint8_t board[64], int file, int rank, int file_step, int rank_step,
                       int side) {
    if (file_step == 0 && rank_step == 0) {
        return 0;
    }
    for (;;) {
        file += file_step;
        rank += rank_step;
        if (!on_board(file, rank)) {
            return 0;
        }
        const uint8_t piece = board[square_index(file, rank)];
        if (piece != EMPTY) {
            return (piece & COLOUR_MASK) != colour_part(side) ? type_of(piece) : 0;
        }
    }
}

int play_on_board(uint8_t board[64], const Move& move, int side, int white_king, int black_king) {
    using namespace board_effects;
    if (!move_on_board(move)) {
        return side == WHITE ? white_king : black_king;
    }
    const int from      = square_index(move.from_file, move.from_rank);
    const int to        = square_index(move.to_file, move.to_rank);
    const uint8_t piece = board[from];
    const uint8_t taken = board[to];
    int king_to         = to;
    if (type_of(taken) == KING) {
        // Taking a king changes nothing on the board.
    } else if (is_castling_960(piece, taken)) {
        king_to = castling_960_landing(from, to);
        castle_960(board, from, to, piece);
    } else if (is_en_passant(piece, move, taken)) {
        take_en_passant(board, move, from, to, piece);
    } else if (is_promotion(piece, move)) {
        promote(board, move, from, to, side);
    } else if (is_castling(piece, move)) {
        castle(board, move, from, to, piece);
    } else {
        move_piece(board, from, to, piece);
    }
    if (piece == WHITE_KING && type_of(taken) != KING) {
        white_king = king_to;
    } else if (piece == BLACK_KING && type_of(taken) != KING) {
        black_king = king_to;
    }
    return side == WHITE ? white_king : black_king;
}

int move_exposes_king(const Position& pos, const Move& move, int in_check, int king_move) {
    if (!move_on_board(move)) {
        return 1;
    }
    const int side       = pos.side_to_move;
    const uint8_t own    = colour_part(side);
    const int from       = square_index(move.from_file, move.from_rank);
    const int to         = square_index(move.to_file, move.to_rank);
    const uint8_t piece  = pos.board[from];
    const uint8_t taken  = pos.board[to];
    const int white_king = square_index(pos.white_king_file, pos.white_king_rank) & 63;
    const int black_king = square_index(pos.black_king_file, pos.black_king_rank) & 63;
    const bool en_passant =
        type_of(piece) == PAWN && move.from_file != move.to_file && taken == EMPTY;

    // Ordinary case: no king involved and no third square changed, so the line test runs on
    // the board as it stands, reading `from` as empty and `to` as holding the moved piece.
    if (!in_check && !king_move && !en_passant && type_of(piece) != KING &&
        type_of(taken) != KING) {
        uint8_t moved = piece;
        if (type_of(piece) == PAWN && (move.to_rank == 0 || move.to_rank == 7)) {
            moved = static_cast<uint8_t>(own + move.promotion);
        }
        const int king = side == WHITE ? white_king : black_king;
        return exposed_through(pos.board, king, from, from, to, moved, own);
    }

    uint8_t scratch[64];
    std::memcpy(scratch, pos.board, sizeof scratch);
    const int king = play_on_board(scratch, move, side, white_king, black_king);
    if (in_check || king_move || en_passant) {
        // Taking the pawn en passant empties a third square, which may open a line to the
        // king that the test through the square left would not see.
        return is_square_attacked_on_board(scratch, king, side);
    }
    return exposed_through(scratch, king, from, -1, -1, EMPTY, own);
}
