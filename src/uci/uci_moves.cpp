// UCI move text, with Chess960 castling written as the king taking its own rook.
#include "uci/uci_moves.h"

#include "board/legal_move.h"
#include "board/make_move.h"
#include "uci/uci_options.h"

#include <cctype>

namespace {

// Ordinary castling: a king's two-file step from the e-file in a position whose castling
// is not Chess960's (where castling already is the king taking its rook).
bool is_ordinary_castling(const Position& pos, const Move& move) {
    if (pos.castling_960 || !on_board(move.from_file, move.from_rank)) {
        return false;
    }
    const uint8_t piece = pos.board[square_index(move.from_file, move.from_rank)];
    return (piece & TYPE_MASK) == KING && move.from_file == 4 &&
           (move.to_file == 6 || move.to_file == 2);
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

std::string uci_move_text(const Position& pos, const Move& move) {
    Move written = move;
    if (option_values.chess960 && is_ordinary_castling(pos, move)) {
        written.to_file = move.to_file == 6 ? 7 : 0;
    }
    char text[6];
    move_to_text(written, text);
    return text;
}

std::vector<std::string> uci_line_texts(const Position& pos, const std::vector<Move>& line) {
    std::vector<std::string> texts;
    Position at = pos;
    for (const Move& move : line) {
        texts.push_back(uci_move_text(at, move));
        if (!option_values.chess960) {
            continue;  // the text does not depend on the position
        }
        make_move(at, move, 1);
        at.side_to_move = static_cast<uint8_t>(at.side_to_move ^ 1);
    }
    return texts;
}

bool uci_move_from_text(const Position& pos, std::string_view text, Move& move) {
    if (!option_values.chess960) {
        return legal_move_from_text(pos, text, move);
    }
    std::string wanted = lowered(text);
    std::string asked  = wanted;
    // The king taking its rook in the corner is ordinary castling's two-file step here.
    if (!pos.castling_960 && asked.size() == 4 && asked[0] == 'e' && asked[1] == asked[3] &&
        (asked[1] == '1' || asked[1] == '8') && (asked[2] == 'h' || asked[2] == 'a')) {
        const int rank      = asked[1] - '1';
        const uint8_t piece = pos.board[square_index(4, rank)];
        const uint8_t rook  = pos.board[square_index(asked[2] - 'a', rank)];
        if ((piece & TYPE_MASK) == KING && rook == piece - KING + ROOK) {
            asked[2] = asked[2] == 'h' ? 'g' : 'c';
        }
    }
    return legal_move_from_text(pos, asked, move) && uci_move_text(pos, move) == wanted;
}
