// Making a move on a position: pieces, castling rights, en passant and material; the draw
// bookkeeping after the move is board/history.
#include "board/make_move.h"

#include "board/history.h"

#include <cassert>
#include <cstring>

namespace {

inline int type_of(uint8_t code) {
    return code & TYPE_MASK;
}

// Material gained when a pawn becomes a piece of the given type (its value less the pawn's).
inline int promotion_gain(int type) {
    switch (type) {
    case ROOK:
        return 4;
    case KNIGHT:
    case BISHOP:
        return 2;
    case QUEEN:
        return 8;
    default:
        return 0;
    }
}

// A rook's corner touched by a move loses its castling right, whether the move leaves the
// corner or lands on it: a rook taken on its corner must not let the other rook inherit it.
inline void clear_corner_right(Position& pos, int square) {
    switch (square) {
    case 0:
        pos.white_castle_left = 0;
        break;
    case 7:
        pos.white_castle_right = 0;
        break;
    case 56:
        pos.black_castle_left = 0;
        break;
    case 63:
        pos.black_castle_right = 0;
        break;
    default:
        break;
    }
}

void apply_move(Position& pos, const Move& move, int quiet) {
    if (!on_board(move.from_file, move.from_rank) || !on_board(move.to_file, move.to_rank)) {
        return;
    }
    uint8_t* board      = pos.board;
    const int from      = square_index(move.from_file, move.from_rank);
    const int to        = square_index(move.to_file, move.to_rank);
    const uint8_t taken = board[to];

    if (type_of(taken) == KING) {
        pos.king_captured = 1;
        return;
    }
    pos.en_passant_file = -1;
    const uint8_t piece = board[from];
    clear_corner_right(pos, to);

    if (type_of(piece) == PAWN) {
        if (move.from_file != move.to_file && taken == EMPTY) {
            const int captured = square_index(move.to_file, move.from_rank);
            if (!quiet) {
                remove_captured_material(pos, board[captured]);
            }
            board[captured] = EMPTY;
            board[to]       = piece;
            board[from]     = EMPTY;
            if (!quiet) {
                record_after_move(pos, 1);
            }
            return;
        }
        if (move.to_rank == 0 || move.to_rank == 7) {
            if (!quiet && taken != EMPTY) {
                remove_captured_material(pos, taken);
            }
            board[to]      = static_cast<uint8_t>(colour_part(pos.side_to_move) + move.promotion);
            board[from]    = EMPTY;
            const int gain = promotion_gain(move.promotion);
            if (pos.side_to_move == WHITE) {
                pos.white_material = static_cast<int8_t>(pos.white_material + gain);
                pos.white_pawns    = static_cast<int8_t>(pos.white_pawns - 1);
            } else {
                pos.black_material = static_cast<int8_t>(pos.black_material + gain);
                pos.black_pawns    = static_cast<int8_t>(pos.black_pawns - 1);
            }
            if (!quiet) {
                record_after_move(pos, 1);
            }
            return;
        }
        if (move.from_file == move.to_file &&
            (move.to_rank - move.from_rank == 2 || move.from_rank - move.to_rank == 2)) {
            // A two-square advance leaves the file open to en passant for one move.
            pos.en_passant_file = move.from_file;
        }
    } else if (type_of(piece) == KING) {
        if (piece == WHITE_KING) {
            pos.white_castle_right = 0;
            pos.white_castle_left  = 0;
            pos.white_king_file    = move.to_file;
            pos.white_king_rank    = move.to_rank;
        } else if (piece == BLACK_KING) {
            pos.black_castle_right = 0;
            pos.black_castle_left  = 0;
            pos.black_king_file    = move.to_file;
            pos.black_king_rank    = move.to_rank;
        }
        if (move.from_file == 4 && (move.to_file == 6 || move.to_file == 2)) {
            const int rook_from = square_index(move.to_file == 6 ? 7 : 0, move.from_rank);
            const int rook_to   = square_index(move.to_file == 6 ? 5 : 3, move.to_rank);
            const uint8_t rook  = board[rook_from];
            board[to]           = piece;
            board[rook_to]      = rook;
            board[from]         = EMPTY;
            board[rook_from]    = EMPTY;
            if (!quiet) {
                record_after_move(pos, 0);
            }
            return;
        }
    }

    clear_corner_right(pos, from);
    board[to]   = piece;
    board[from] = EMPTY;
    if (taken != EMPTY) {
        if (!quiet) {
            remove_captured_material(pos, taken);
            record_after_move(pos, 1);
        }
    } else if (!quiet) {
        record_after_move(pos, type_of(piece) == PAWN);
    }
}

}  // namespace

void make_move(Position& pos, const Move& move, int quiet) {
    apply_move(pos, move, quiet);
    assert(quiet || position_is_consistent(pos));
}

void remove_captured_material(Position& pos, uint8_t code) {
    switch (code) {
    case WHITE_PAWN:
        pos.white_material = static_cast<int8_t>(pos.white_material - 1);
        pos.white_pawns    = static_cast<int8_t>(pos.white_pawns - 1);
        break;
    case WHITE_ROOK:
        pos.white_material = static_cast<int8_t>(pos.white_material - 5);
        break;
    case WHITE_KNIGHT:
    case WHITE_BISHOP:
        pos.white_material = static_cast<int8_t>(pos.white_material - 3);
        break;
    case WHITE_QUEEN:
        pos.white_material = static_cast<int8_t>(pos.white_material - 9);
        break;
    case BLACK_PAWN:
        pos.black_material = static_cast<int8_t>(pos.black_material - 1);
        pos.black_pawns    = static_cast<int8_t>(pos.black_pawns - 1);
        break;
    case BLACK_ROOK:
        pos.black_material = static_cast<int8_t>(pos.black_material - 5);
        break;
    case BLACK_KNIGHT:
    case BLACK_BISHOP:
        pos.black_material = static_cast<int8_t>(pos.black_material - 3);
        break;
    case BLACK_QUEEN:
        pos.black_material = static_cast<int8_t>(pos.black_material - 9);
        break;
    default:
        break;
    }
}
