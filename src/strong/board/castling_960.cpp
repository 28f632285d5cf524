// Chess960 castling on the full search's board: the castling field of the set-up, the
// castling move itself and the rights a move keeps.
#include "board/castling.h"
#include "strong/board/board.h"
#include "strong/board/board_edit.h"

namespace full {

using namespace bb;

// The king lands on the g- or c-file, its rook beside it towards the centre.
void Board::castle_960(int from, int to) {
    const int base     = from & 56;
    const uint8_t rook = squares_[to];
    const int king_to  = base + (to > from ? 6 : 2);
    remove(to);
    if (king_to != from) {
        relocate(from, king_to);
    }
    put(base + (to > from ? 5 : 3), rook);
}

uint8_t Board::rights_kept_960(int from, int to, int type) const {
    uint8_t keep = 15;
    if (type == KING) {
        keep = side_ == WHITE ? BLACK_SHORT | BLACK_LONG : WHITE_SHORT | WHITE_LONG;
    }
    for (int right = 0; right < 4; ++right) {
        const int rook = castle_rook_square(right);
        if (rook == from || rook == to) {
            keep &= static_cast<uint8_t>(~(1 << right));
        }
    }
    return keep;
}

// X-FEN and Shredder-FEN fields (board/castling.h); a field the board does not bear out
// keeps only its K, Q, k and q, which finish_setup then checks as ordinary castling.
void Board::read_castling(const std::string& rights) {
    CastlingSetup setup;
    if (read_castling_field(squares_, rights, setup)) {
        for (int i = 0; i < 4; ++i) {
            castling_ |= static_cast<uint8_t>(setup.rights[i] << i);
            if (!setup.ordinary) {
                castle_files_ |= static_cast<uint16_t>(setup.rook_file[i] << (3 * i));
            }
        }
        castle_files_ |= setup.ordinary ? 0 : CHESS960_CASTLING;
        return;
    }
    for (const char c : rights) {
        castling_ |= c == 'K'   ? WHITE_SHORT
                     : c == 'Q' ? WHITE_LONG
                     : c == 'k' ? BLACK_SHORT
                     : c == 'q' ? BLACK_LONG
                                : 0;
    }
}

}  // namespace full
