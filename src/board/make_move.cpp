// Making a move on a position: pieces, castling rights, en passant and material; the draw
// bookkeeping after the move is board/history.
#include "board/make_move.h"

#include "board/board_effects.h"
#include "board/castling.h"
#include "board/history.h"

#include <cassert>
#include <cstring>

namespace {

// Material gained when a pawn becomes a piece of the given type (its value less the pawn's).
inline int promotion_gain(int type) {
    return type >= ROOK && type <= QUEEN ? PIECE_FACTS[type].material - 1 : 0;
}

// A rook's corner touched by a move loses its castling right, whether the move leaves the
// corner or lands on it: a rook taken on its corner must not let the other rook inherit it.
inline void clear_corner_right(Position& pos, int square) {
    if (pos.castling_960) {
        clear_960_rook_rights(pos, square);
        return;
    }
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

using namespace board_effects;

// The bookkeeping after a move: quiet moves (those the search tries) skip it.
inline void record(Position& pos, int quiet, int irreversible) {
    if (!quiet) {
        record_after_move(pos, irreversible);
    }
}

void make_en_passant(Position& pos, const Move& move, int from, int to, int quiet) {
    if (!quiet) {
        remove_captured_material(pos, pos.board[en_passant_victim(move)]);
    }
    take_en_passant(pos.board, move, from, to, pos.board[from]);
    record(pos, quiet, 1);
}

void make_promotion(Position& pos, const Move& move, int from, int to, int quiet) {
    const uint8_t taken = pos.board[to];
    if (!quiet && taken != EMPTY) {
        remove_captured_material(pos, taken);
    }
    promote(pos.board, move, from, to, pos.side_to_move);
    const int gain = promotion_gain(move.promotion);
    if (pos.side_to_move == WHITE) {
        pos.white_material = static_cast<int8_t>(pos.white_material + gain);
        pos.white_pawns    = static_cast<int8_t>(pos.white_pawns - 1);
    } else {
        pos.black_material = static_cast<int8_t>(pos.black_material + gain);
        pos.black_pawns    = static_cast<int8_t>(pos.black_pawns - 1);
    }
    record(pos, quiet, 1);
}

// A king move gives up both castling rights of its side and moves the king's square.
void note_king_move(Position& pos, uint8_t king, const Move& move) {
    if (king == WHITE_KING) {
        pos.white_castle_right = 0;
        pos.white_castle_left  = 0;
        pos.white_king_file    = move.to_file;
        pos.white_king_rank    = move.to_rank;
    } else if (king == BLACK_KING) {
        pos.black_castle_right = 0;
        pos.black_castle_left  = 0;
        pos.black_king_file    = move.to_file;
        pos.black_king_rank    = move.to_rank;
    }
}

void apply_move(Position& pos, const Move& move, int quiet) {
    if (!on_board(move.from_file, move.from_rank) || !on_board(move.to_file, move.to_rank)) {
        return;
    }
    const int from      = square_index(move.from_file, move.from_rank);
    const int to        = square_index(move.to_file, move.to_rank);
    const uint8_t taken = pos.board[to];
    if (type_of(taken) == KING) {
        pos.king_captured = 1;
        return;
    }
    pos.en_passant_file = -1;
    const uint8_t piece = pos.board[from];
    clear_corner_right(pos, to);

    if (is_en_passant(piece, move, taken)) {
        make_en_passant(pos, move, from, to, quiet);
        return;
    }
    if (is_promotion(piece, move)) {
        make_promotion(pos, move, from, to, quiet);
        return;
    }
    if (type_of(piece) == PAWN && move.from_file == move.to_file &&
        (move.to_rank - move.from_rank == 2 || move.from_rank - move.to_rank == 2)) {
        // A two-square advance leaves the file open to en passant for one move.
        pos.en_passant_file = move.from_file;
    }
    if (type_of(piece) == KING) {
        if (is_castling_960(piece, taken)) {
            Move landing    = move;
            landing.to_file = static_cast<int8_t>(castling_960_landing(from, to) & 7);
            note_king_move(pos, piece, landing);
            castle_960(pos.board, from, to, piece);
            record(pos, quiet, 0);
            return;
        }
        note_king_move(pos, piece, move);
        if (is_castling(piece, move)) {
            castle(pos.board, move, from, to, piece);
            record(pos, quiet, 0);
            return;
        }
    }
    clear_corner_right(pos, from);
    move_piece(pos.board, from, to, piece);
    if (taken != EMPTY) {
        if (!quiet) {
            remove_captured_material(pos, taken);
        }
        record(pos, quiet, 1);
    } else {
        record(pos, quiet, type_of(piece) == PAWN);
    }
}

}  // namespace

void make_move(Position& pos, const Move& move, int quiet) {
    apply_move(pos, move, quiet);
    assert(quiet || position_is_consistent(pos));
}

void remove_captured_material(Position& pos, uint8_t code) {
    const int colour = code & COLOUR_MASK;
    if ((colour != WHITE_PART && colour != BLACK_PART) || (code & ~(COLOUR_MASK | TYPE_MASK))) {
        return;  // not a piece of either side
    }
    const PieceFacts& facts = facts_of(code);
    const int pawn          = (code & TYPE_MASK) == PAWN ? 1 : 0;
    if (colour == WHITE_PART) {
        pos.white_material = static_cast<int8_t>(pos.white_material - facts.material);
        pos.white_pawns    = static_cast<int8_t>(pos.white_pawns - pawn);
    } else {
        pos.black_material = static_cast<int8_t>(pos.black_material - facts.material);
        pos.black_pawns    = static_cast<int8_t>(pos.black_pawns - pawn);
    }
}
