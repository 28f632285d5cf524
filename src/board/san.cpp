// Reading standard algebraic notation: the text is taken apart into piece, optional origin
// file and rank, target square and promotion, then matched against the legal moves.
#include "board/san.h"

#include "board/castling.h"
#include "board/move_generation.h"

namespace {

// What the text asks for; -1 where it does not say.
struct SanPattern {
    // A text without a piece letter names a pawn move, so this default stays in force unless a
    // reader replaces it.
    int piece     = PAWN;
    int from_file = -1;
    int from_rank = -1;
    int to_file   = -1;
    int to_rank   = -1;
    // Unlike the -1 fields this is not a wildcard: fits compares it exactly, so "e8" finds no move
    // for a pawn that promotes there.
    int promotion = NO_PROMOTION;
};

bool is_file(char c) {
    return c >= 'a' && c <= 'h';
}
bool is_rank(char c) {
    return c >= '1' && c <= '8';
}

// Only capitals count, because a small 'b' is also a file: "bxc3" is a pawn move and "Bxc3" a
// bishop move. EMPTY means the character is no piece letter.
int piece_of_letter(char c) {
    switch (c) {
    case 'K':
        return KING;
    case 'Q':
        return QUEEN;
    case 'R':
        return ROOK;
    case 'B':
        return BISHOP;
    case 'N':
        return KNIGHT;
    default:
        return EMPTY;
    }
}

// Either case is accepted here, since the letter stands after the target square and cannot be
// mistaken for a file. A king gives EMPTY, as no pawn may become one.
int promotion_of_letter(char c) {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    const int piece  = piece_of_letter(upper);
    return piece == KING ? EMPTY : piece;
}

std::string_view without_annotations(std::string_view text) {
    while (!text.empty() &&
           (text.back() == '+' || text.back() == '#' || text.back() == '!' || text.back() == '?')) {
        text.remove_suffix(1);
    }
    return text;
}

// Castling as a king's move of two files; false when the text is not castling.
bool read_castling(std::string_view text, const Position& pos, SanPattern& pattern) {
    const bool short_castle = text == "O-O" || text == "0-0" || text == "o-o";
    const bool long_castle  = text == "O-O-O" || text == "0-0-0" || text == "o-o-o";
    if (!short_castle && !long_castle) {
        return false;
    }
    // No ordinary king step covers two files, so only a castling move can fit this pattern.
    pattern.piece     = KING;
    pattern.from_file = 4;
    pattern.from_rank = pos.side_to_move == WHITE ? 0 : 7;
    pattern.to_file   = short_castle ? 6 : 2;
    pattern.to_rank   = pattern.from_rank;
    if (pos.castling_960) {  // the king takes its own rook
        const int side    = pos.side_to_move == WHITE ? WHITE : BLACK;
        // This replaces the e-file and the g- or c-file set above. A king on f1 castling with a
        // rook on h1 gives files 5 and 7, both on the side's home rank.
        pattern.from_file = side == WHITE ? pos.white_king_file : pos.black_king_file;
        pattern.to_file   = castle_rook_file(pos, castle_right_index(side, short_castle));
    }
    return true;
}

// Piece letter, origin, capture mark, target, promotion; false for any other shape.
bool read_pattern(std::string_view text, SanPattern& pattern) {
    if (!text.empty() && piece_of_letter(text.front()) != EMPTY) {
        pattern.piece = piece_of_letter(text.front());
        text.remove_prefix(1);
    }
    // At least three characters are required so that a square is left once the letter is gone,
    // which also keeps the back() below on a non-empty text. "e8=Q" loses 'Q', then '=', and
    // leaves "e8".
    if (pattern.piece == PAWN && text.size() >= 3 && promotion_of_letter(text.back()) != EMPTY) {
        pattern.promotion = promotion_of_letter(text.back());
        text.remove_suffix(1);
        if (text.back() == '=') {
            text.remove_suffix(1);
        }
    }
    // The target is cut from the end first, so that what remains can only be the origin and a
    // capture mark: "Qh4xe1" leaves "h4x" here, then "h4", giving file 7 and rank 3.
    if (text.size() < 2 || !is_file(text[text.size() - 2]) || !is_rank(text.back())) {
        return false;
    }
    pattern.to_file = text[text.size() - 2] - 'a';
    pattern.to_rank = text.back() - '1';
    text.remove_suffix(2);
    if (!text.empty() && (text.back() == 'x' || text.back() == ':' || text.back() == '-')) {
        text.remove_suffix(1);
    }
    if (!text.empty() && is_file(text.front())) {
        pattern.from_file = text.front() - 'a';
        text.remove_prefix(1);
    }
    if (!text.empty() && is_rank(text.front())) {
        pattern.from_rank = text.front() - '1';
        text.remove_prefix(1);
    }
    // A pawn named without its file moves straight ahead.
    if (pattern.piece == PAWN && pattern.from_file < 0) {
        // Without this "e4" would also fit a pawn on d3 capturing on e4.
        pattern.from_file = pattern.to_file;
    }
    return text.empty();
}

bool fits(const Position& pos, const Move& move, const SanPattern& pattern) {
    const uint8_t code = pos.board[square_index(move.from_file, move.from_rank)];
    if ((code & TYPE_MASK) != pattern.piece || move.to_file != pattern.to_file ||
        move.to_rank != pattern.to_rank) {
        return false;
    }
    if ((pattern.from_file >= 0 && move.from_file != pattern.from_file) ||
        (pattern.from_rank >= 0 && move.from_rank != pattern.from_rank)) {
        return false;
    }
    return move.promotion == pattern.promotion;
}

}  // namespace

bool is_san_word(std::string_view text) {
    text = without_annotations(text);
    SanPattern pattern;
    // The zeroed position only satisfies the parameter: the squares read_castling derives from it
    // are discarded with the pattern, and the result depends on the text alone.
    const Position none{};
    return read_castling(text, none, pattern) || read_pattern(text, pattern);
}

SanResult san_to_move(const Position& pos, std::string_view text, Move& move) {
    text = without_annotations(text);
    SanPattern pattern;
    // When read_castling returns false it has not touched the pattern, so read_pattern starts from
    // the defaults.
    if (!read_castling(text, pos, pattern) && !read_pattern(text, pattern)) {
        return SanResult::ILLEGAL;
    }
    MoveList list;
    generate_moves(pos, list, -1, 0, 0, 0);
    const Move* found = nullptr;
    for (int i = 0; i < list.count; ++i) {
        if (!fits(pos, list.moves[i], pattern)) {
            continue;
        }
        // The search goes on after the first match to find a second one: with knights on b1 and f3
        // both able to reach d2, "Nd2" is ambiguous and `move` stays unchanged.
        if (found != nullptr) {
            return SanResult::AMBIGUOUS;
        }
        found = &list.moves[i];
    }
    if (found == nullptr) {
        return SanResult::ILLEGAL;
    }
    // The entry is copied out because `found` points into the local list.
    move = *found;
    return SanResult::OK;
}
