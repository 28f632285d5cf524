// The board picture.
#include "records/board_display.h"

#include <cstdio>

// Turns squares into letters for both the console picture and the rows of the board file. The
// trailing blank makes each letter a separate word, as the board file's reader expects.
const char* piece_text(uint8_t code) {
    switch (code) {
    case EMPTY:
        return ". ";
    case WHITE_PAWN:
        return "P ";
    case WHITE_ROOK:
        return "R ";
    case WHITE_KNIGHT:
        return "N ";
    case WHITE_BISHOP:
        return "B ";
    case WHITE_QUEEN:
        return "Q ";
    case WHITE_KING:
        return "K ";
    case BLACK_PAWN:
        return "p ";
    case BLACK_ROOK:
        return "r ";
    case BLACK_KNIGHT:
        return "n ";
    case BLACK_BISHOP:
        return "b ";
    case BLACK_QUEEN:
        return "q ";
    case BLACK_KING:
        return "k ";
    default:
        return "";
    }
}

void print_board(const Position& pos, bool reversed) {
    std::fputs("\n", stdout);
    for (int step = 0; step < 8; ++step) {
        // Rows print top down: normally step 0 gives rank index 7, labelled 8; reversed, it gives
        // index 0, labelled 1.
        const int rank = reversed ? step : 7 - step;
        std::printf("%d ", rank + 1);
        for (int column = 0; column < 8; ++column) {
            // Files flip together with ranks, so the reversed view is a half turn, not a mirror
            // image: column 0 is then file 7, the H file.
            const int file = reversed ? 7 - column : column;
            std::fputs(piece_text(pos.board[square_index(file, rank)]), stdout);
        }
        std::fputs("\n", stdout);
    }
    // The two leading blanks match the width of the rank label, so each letter stands under its
    // column.
    std::fputs(reversed ? "\n  H G F E D C B A\n" : "\n  A B C D E F G H\n", stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}
