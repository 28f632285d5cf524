// The position record: clearing, the initial position, and the recount of its running
// figures from the board.
#include "board/position.h"

#include <cstring>

namespace {

// clang-format off
constexpr uint8_t BACK_RANK[8] = {WHITE_ROOK, WHITE_KNIGHT, WHITE_BISHOP, WHITE_QUEEN,
                                  WHITE_KING, WHITE_BISHOP, WHITE_KNIGHT, WHITE_ROOK};
// clang-format on

bool king_in_place(const Position& pos, uint8_t king, int file, int rank) {
    // The recorded square is tried first, so with several kings of one colour it is enough that
    // one of them stands there. Otherwise the record is wrong only if such a king is found
    // elsewhere on the board.
    if (on_board(file, rank) && pos.board[square_index(file, rank)] == king) {
        return true;
    }
    for (const uint8_t code : pos.board) {
        if (code == king) {
            return false;
        }
    }
    return true;  // a set-up without this king: nothing to compare
}

}  // namespace

// Adds to the running figures without taking off whatever stood on the square, so the square must
// be empty beforehand or the counts drift from the board. A code whose colour part is not white is
// counted for black. When a second king of a colour is placed, the later one becomes the recorded
// king.
void place_piece(Position& pos, int square, uint8_t code) {
    pos.board[square] = code;
    const bool white  = (code & COLOUR_MASK) == WHITE_PART;
    const int8_t file = static_cast<int8_t>(square & 7);
    const int8_t rank = static_cast<int8_t>(square >> 3);
    int8_t& material  = white ? pos.white_material : pos.black_material;
    material          = static_cast<int8_t>(material + facts_of(code).material);
    if ((code & TYPE_MASK) == PAWN) {
        int8_t& pawns = white ? pos.white_pawns : pos.black_pawns;
        pawns         = static_cast<int8_t>(pawns + 1);
    } else if ((code & TYPE_MASK) == KING) {
        (white ? pos.white_king_file : pos.black_king_file) = file;
        (white ? pos.white_king_rank : pos.black_king_rank) = rank;
    }
}

// Zero is not a neutral value for every field: an en passant file of 0 means the a-file, so a
// caller building a position sets that field afterwards.
void clear_position(Position& pos) {
    std::memset(static_cast<void*>(&pos), 0, sizeof pos);
}

void set_initial_position(Position& pos) {
    clear_position(pos);
    for (int file = 0; file < 8; ++file) {
        pos.board[square_index(file, 0)] = BACK_RANK[file];
        pos.board[square_index(file, 1)] = WHITE_PAWN;
        pos.board[square_index(file, 6)] = BLACK_PAWN;
        // Exchanges the colour part and keeps the piece type, so one table serves both back ranks.
        pos.board[square_index(file, 7)] =
            static_cast<uint8_t>(BACK_RANK[file] - WHITE_PART + BLACK_PART);
    }
    // The pieces were written straight to the board, not through place_piece, so the figures are
    // set by hand and must match what a recount would find. In the usual scale, 39 is 8 for the
    // pawns, 10 for the rooks, 12 for the knights and bishops and 9 for the queen, with nothing
    // for the king.
    pos.white_material     = 39;
    pos.black_material     = 39;
    pos.white_pawns        = 8;
    pos.black_pawns        = 8;
    pos.white_king_file    = 4;
    pos.white_king_rank    = 0;
    pos.black_king_file    = 4;
    pos.black_king_rank    = 7;
    pos.white_castle_right = 1;
    pos.white_castle_left  = 1;
    pos.black_castle_right = 1;
    pos.black_castle_left  = 1;
    // The generator compares this with the files beside a pawn, and -1 matches none of them.
    pos.en_passant_file    = -1;
    pos.game_over          = 0;
    pos.side_to_move       = WHITE;
}

// Rebuilds material, pawn counts and king squares from the board alone. Castling flags, en passant
// file, side to move and history are left as they are.
void recount_from_board(Position& pos) {
    int material[2] = {0, 0};
    int pawns[2]    = {0, 0};
    // -1 means no king of that colour was met, in which case the stored king square is kept.
    int kings[2]    = {-1, -1};
    for (int square = 0; square < 64; ++square) {
        const uint8_t code = pos.board[square];
        const int colour   = code & COLOUR_MASK;
        if (colour != WHITE_PART && colour != BLACK_PART) {
            continue;
        }
        const int side = colour == WHITE_PART ? WHITE : BLACK;
        material[side] += facts_of(code).material;
        pawns[side] += (code & TYPE_MASK) == PAWN ? 1 : 0;
        if (code == WHITE_KING || code == BLACK_KING) {
            // With several kings of a colour the one on the highest square stays, and it is used
            // only if the stored square holds no such king.
            kings[side] = square;
        }
    }
    // The sums are kept as int and narrowed once, which leaves the same byte as narrowing after
    // each piece: a total of 130 is stored as -126 either way.
    pos.white_material = static_cast<int8_t>(material[WHITE]);
    pos.black_material = static_cast<int8_t>(material[BLACK]);
    pos.white_pawns    = static_cast<int8_t>(pawns[WHITE]);
    pos.black_pawns    = static_cast<int8_t>(pawns[BLACK]);
    // A stored square that already holds the king is not replaced, so the choice among several
    // kings survives a recount. on_board comes first so that stored values off the board never
    // index the array.
    if (kings[WHITE] >= 0 &&
        !(on_board(pos.white_king_file, pos.white_king_rank) &&
          pos.board[square_index(pos.white_king_file, pos.white_king_rank)] == WHITE_KING)) {
        pos.white_king_file = static_cast<int8_t>(kings[WHITE] & 7);
        pos.white_king_rank = static_cast<int8_t>(kings[WHITE] >> 3);
    }
    if (kings[BLACK] >= 0 &&
        !(on_board(pos.black_king_file, pos.black_king_rank) &&
          pos.board[square_index(pos.black_king_file, pos.black_king_rank)] == BLACK_KING)) {
        pos.black_king_file = static_cast<int8_t>(kings[BLACK] & 7);
        pos.black_king_rank = static_cast<int8_t>(kings[BLACK] >> 3);
    }
}

// Changes nothing and recomputes the figures with the same counting rules as recount_from_board,
// so a position just recounted can fail only on its history count. A missing king does not count
// as an inconsistency.
bool position_is_consistent(const Position& pos) {
    if (!king_in_place(pos, WHITE_KING, pos.white_king_file, pos.white_king_rank) ||
        !king_in_place(pos, BLACK_KING, pos.black_king_file, pos.black_king_rank)) {
        return false;
    }
    int material[2] = {0, 0};
    int pawns[2]    = {0, 0};
    for (const uint8_t code : pos.board) {
        const int colour = code & COLOUR_MASK;
        if (colour != WHITE_PART && colour != BLACK_PART) {
            continue;
        }
        const int side = colour == WHITE_PART ? WHITE : BLACK;
        material[side] += facts_of(code).material;
        pawns[side] += (code & TYPE_MASK) == PAWN ? 1 : 0;
    }
    // The counts are single bytes; a set-up with many queens wraps them, consistently.
    return pos.white_material == static_cast<int8_t>(material[WHITE]) &&
           pos.black_material == static_cast<int8_t>(material[BLACK]) &&
           pos.white_pawns == static_cast<int8_t>(pawns[WHITE]) &&
           pos.black_pawns == static_cast<int8_t>(pawns[BLACK]) && pos.history_count >= 0 &&
           pos.history_count <= MAX_HISTORY;
}
