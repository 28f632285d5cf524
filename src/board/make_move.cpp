// Making a move on a position: pieces, castling rights, en passant, material, and the
// bookkeeping of the draw rules (fifty moves, repetition, insufficient material).
#include "board/make_move.h"

#include "process_state.h"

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

// Nothing but bare kings and minor pieces that can never force or help a mate: at most one
// knight or bishop on the whole board, or bishops only, all on squares of one colour.
bool mate_impossible(const Position& pos) {
    int knights = 0, light_bishops = 0, dark_bishops = 0;
    for (int square = 0; square < 64; ++square) {
        switch (type_of(pos.board[square])) {
        case PAWN:
        case ROOK:
        case QUEEN:
            return false;
        case KNIGHT:
            ++knights;
            break;
        case BISHOP:
            if (((square & 7) + (square >> 3)) % 2 == 0) {
                ++dark_bishops;
            } else {
                ++light_bishops;
            }
            break;
        default:
            break;
        }
    }
    if (knights + light_bishops + dark_bishops <= 1) {
        return true;
    }
    return knights == 0 && (light_bishops == 0 || dark_bishops == 0);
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

void record_after_move(Position& pos, int irreversible) {
    if (irreversible) {
        // Entries past history_count are never read, so only those in use need clearing.
        int used = pos.history_count;
        if (used > MAX_HISTORY) {
            used = MAX_HISTORY;
        }
        if (used > 0) {
            std::memset(pos.history, 0, static_cast<std::size_t>(used) * sizeof(HistoryEntry));
        }
        pos.history_count      = 0;
        pos.fifty_move_counter = 0;
        if (pos.white_pawns <= 0 && pos.black_pawns <= 0 && mate_impossible(pos)) {
            pos.draw_by_material = 1;
            pos.game_over        = 1;
        }
        if (pos.game_over) {
            return;
        }
    } else {
        pos.fifty_move_counter = static_cast<int8_t>(pos.fifty_move_counter + 1);
        // The hundredth reversible half-move in a row: fifty moves by each side.
        if (pos.fifty_move_counter >= 100) {
            pos.draw_by_fifty_moves = 1;
            pos.game_over           = 1;
            return;
        }
    }

    HistoryEntry entry;
    entry.moved_side = pos.side_to_move;
    std::memcpy(entry.board, pos.board, sizeof entry.board);
    entry.en_passant_file          = pos.en_passant_file;
    entry.white_castle_right       = pos.white_castle_right;
    entry.white_castle_left        = pos.white_castle_left;
    entry.black_castle_right       = pos.black_castle_right;
    entry.black_castle_left        = pos.black_castle_left;
    entry.occurrences              = 1;
    constexpr std::size_t compared = offsetof(HistoryEntry, occurrences);

    int used = pos.history_count;
    if (used > MAX_HISTORY) {
        used = MAX_HISTORY;
    }
    for (int i = 0; i < used; ++i) {
        HistoryEntry& seen = pos.history[i];
        if (std::memcmp(&seen, &entry, compared) == 0) {
            seen.occurrences = static_cast<int8_t>(seen.occurrences + 1);
            if (seen.occurrences >= 3) {
                pos.draw_by_repetition = 1;
                pos.game_over          = 1;
            }
            return;
        }
    }
    // The fifty-move draw comes before the hundredth entry could be needed; the test keeps a
    // position with a damaged counter from writing past the history.
    if (used >= 0 && used < MAX_HISTORY) {
        pos.history[used] = entry;
        pos.history_count = static_cast<int8_t>(used + 1);
    }
}

uint32_t position_key(const uint8_t board[64]) {
    uint32_t key = 0;
    for (int square = 0; square < 64; ++square) {
        const uint8_t code = board[square];
        int type           = code & TYPE_MASK;
        if (type > 7) {
            type = 7;  // not a piece code; row 7 of the table is zero
        }
        const int colour = (code & BLACK_PART) ? 1 : 0;
        key ^= key_table.keys[key_index(colour, type, square)];
    }
    return key;
}
