// Chess960 castling: the castling field of X-FEN and Shredder-FEN, and the castling moves of
// positions whose king and rooks start anywhere on the first rank.
#include "board/castling.h"

#include "board/attacks.h"

#include <algorithm>
#include <cstring>

namespace {

// Scans from the a-file and returns the first file where the side's king stands on its own first
// rank. The -1 for a king elsewhere makes read_right refuse every right of that side.
int king_file_on(const uint8_t board[64], int side) {
    const int base     = side == WHITE ? 0 : 56;
    const uint8_t king = colour_part(side) | KING;
    for (int file = 0; file < 8; ++file) {
        if (board[base + file] == king) {
            return file;
        }
    }
    return -1;
}

// The outermost rook of `side` on its first rank beyond the king towards one side, or -1.
int outermost_rook(const uint8_t board[64], int side, int king_file, bool king_side) {
    const int base     = side == WHITE ? 0 : 56;
    const uint8_t rook = colour_part(side) | ROOK;
    const int step     = king_side ? -1 : 1;
    // Walking inward from the edge makes the first rook met the outermost. The king's file is the
    // loop's only bound, so it must be a real file; read_right rules out -1 beforehand.
    for (int file = king_side ? 7 : 0; file != king_file; file += step) {
        if (board[base + file] == rook) {
            return file;
        }
    }
    return -1;
}

// One character of the field as a right and its rook file; false when it names none.
bool read_right(const uint8_t board[64], char c, int& index, int& rook_file) {
    // Case alone picks the side. Anything but an upper-case letter counts as Black here, and
    // characters that name no right fail the range test below.
    const bool white = (c >= 'A' && c <= 'Z');
    const int side   = white ? WHITE : BLACK;
    const char lower = white ? static_cast<char>(c - 'A' + 'a') : c;
    const int king   = king_file_on(board, side);
    if (king < 0) {
        return false;
    }
    if (lower == 'k' || lower == 'q') {
        rook_file = outermost_rook(board, side, king, lower == 'k');
        index     = castle_right_index(side, lower == 'k');
        return rook_file >= 0;
    }
    if (lower < 'a' || lower > 'h') {
        return false;
    }
    rook_file = lower - 'a';
    // A file letter does not say which wing it means; its place relative to the king does. With
    // the white king on f1, 'G' gives file 6 > 5, so index 0, king side.
    index     = castle_right_index(side, rook_file > king);
    return rook_file != king &&
           board[(side == WHITE ? 0 : 56) + rook_file] == (colour_part(side) | ROOK);
}

}  // namespace

bool read_castling_field(const uint8_t board[64], std::string_view field, CastlingSetup& out) {
    // Cleared before any test, so a refused field leaves either the defaults or the rights read
    // before the bad character; use the result only on true.
    out = CastlingSetup{};
    if (field == "-") {
        return true;
    }
    if (field.empty() || field.size() > 4) {
        return false;
    }
    for (const char c : field) {
        int index = 0, rook_file = 0;
        // Two spellings of one right collide here: with rooks in the corners, "KH" names index 0
        // twice and is refused.
        if (!read_right(board, c, index, rook_file) || out.rights[index]) {
            return false;
        }
        out.rights[index]    = 1;
        out.rook_file[index] = static_cast<int8_t>(rook_file);
        const int side       = index / 2;
        // One right off the usual squares makes the whole setup Chess960: king e1 with a right for
        // the g1 rook has file 6 instead of 7.
        if (king_file_on(board, side) != 4 || rook_file != (index % 2 == 0 ? 7 : 0)) {
            out.ordinary = false;
        }
    }
    return true;
}

void apply_castling_setup(Position& pos, const CastlingSetup& setup) {
    for (int i = 0; i < 4; ++i) {
        castle_flag(pos, i)     = setup.rights[i];
        // Ordinary positions store 0 for all four files, because castle_rook_file() answers with
        // the corners and ignores this array when castling_960 is 0.
        pos.castle_rook_file[i] = setup.ordinary ? 0 : setup.rook_file[i];
    }
    pos.castling_960 = setup.ordinary ? 0 : 1;
}

// Returns a reference so that callers can write the right as well as read it. Any index outside 0
// to 2 ends at the black queen side.
uint8_t& castle_flag(Position& pos, int index) {
    switch (index) {
    case 0:
        return pos.white_castle_right;
    case 1:
        return pos.white_castle_left;
    case 2:
        return pos.black_castle_right;
    default:
        return pos.black_castle_left;
    }
}

void clear_960_rook_rights(Position& pos, int square) {
    for (int i = 0; i < 4; ++i) {
        // Matching a right that is already lost only writes 0 again. A black king-side rook on
        // file 6 matches square 56 + 6 = 62.
        if (square == (i < 2 ? 0 : 56) + pos.castle_rook_file[i]) {
            castle_flag(pos, i) = 0;
        }
    }
}

bool chess960_castling(const Position& pos, bool king_side, bool pseudo_legal, Move& move) {
    const int side    = pos.side_to_move;
    const int index   = castle_right_index(side, king_side);
    const int rank    = side == WHITE ? 0 : 7;
    const int base    = 8 * rank;
    const int king    = base + (side == WHITE ? pos.white_king_file : pos.black_king_file);
    const int rook    = base + pos.castle_rook_file[index];
    const int king_to = base + (king_side ? 6 : 2);
    const int rook_to = base + (king_side ? 5 : 3);
    if (castle_flag(pos, index) != 1 ||
        (side == WHITE ? pos.white_king_rank : pos.black_king_rank) != rank ||
        pos.board[king] != (colour_part(side) | KING) ||
        pos.board[rook] != (colour_part(side) | ROOK) || (rook > king) != king_side) {
        return false;
    }
    // This span covers both pieces' paths and landings. King b1 and rook c1 castling king side
    // give 1 to 6, so d1 to g1 must be empty.
    const int low  = std::min({king, rook, king_to, rook_to});
    const int high = std::max({king, rook, king_to, rook_to});
    for (int square = low; square <= high; ++square) {
        if (square != king && square != rook && pos.board[square] != EMPTY) {
            return false;
        }
    }
    const int step = king_to > king ? 1 : -1;
    // The landing square is left to the last test. A king already standing on it must skip the
    // loop, since its first step would move past king_to and never meet it.
    for (int square = king + step; square != king_to && king != king_to; square += step) {
        if (is_square_attacked_on_board(pos.board, square, side)) {
            return false;
        }
    }
    move           = Move{};
    move.from_file = static_cast<int8_t>(king & 7);
    move.from_rank = static_cast<int8_t>(rank);
    // The target is the rook's square, by which make_move recognises the castling; it works out
    // the real landing squares itself.
    move.to_file   = static_cast<int8_t>(rook & 7);
    move.to_rank   = static_cast<int8_t>(rank);
    move.promotion = NO_PROMOTION;
    if (pseudo_legal) {
        return true;
    }
    uint8_t after[64];
    std::memcpy(after, pos.board, sizeof after);
    // Both start squares are emptied before either piece is placed, as landings may coincide with
    // them: king f1 and rook g1 simply swap.
    after[king]    = EMPTY;
    after[rook]    = EMPTY;
    after[king_to] = colour_part(side) | KING;
    after[rook_to] = colour_part(side) | ROOK;
    // Tested with the rook moved, because it may have been the king's shield: with king c1, rook
    // b1 and an enemy rook on a1, castling opens the rank.
    return !is_square_attacked_on_board(after, king_to, side);
}
