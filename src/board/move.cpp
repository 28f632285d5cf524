// Moves in coordinate notation, and the game's move text.
#include "board/move.h"

#include "board/position.h"

#include <cstring>

namespace {

inline bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}
inline bool is_upper(char c) {
    return c >= 'A' && c <= 'Z';
}
inline bool is_rank_digit(char c) {
    return c >= '1' && c <= '8';
}

inline char to_upper(char c) {
    return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char to_lower(char c) {
    return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds the case first, because is_move_word leaves the fifth character in upper case. The zero of
// a word with no fifth character passes through unchanged.
int8_t promotion_of(char c) {
    return promotion_type_of(to_lower(c));
}

}  // namespace

int is_move_word(char* word) {
    // Each position is looked at only when every earlier one held a character, so a short
    // word is never read past its terminator.
    if (word == nullptr || word[0] == '\0' || !is_rank_digit(word[1])) {
        return 0;
    }
    if (word[2] == '\0' || !is_rank_digit(word[3])) {
        return 0;
    }
    word[0] = to_upper(word[0]);
    word[2] = to_upper(word[2]);
    // Index 4 exists because character 3 was a digit. In a four-character word it is the
    // terminator, which to_upper leaves alone.
    word[4] = to_upper(word[4]);
    // Being a letter is enough: k2z4 also gives 1, although the files end at H.
    return is_upper(word[0]) && is_upper(word[2]) ? 1 : 0;
}

int text_to_move(char* word, Move& move, GameMoveText& text) {
    char five[5] = {0, 0, 0, 0, 0};
    if (word != nullptr) {
        // Called for its upper-casing, with the result ignored, since the subtractions of 'A'
        // below need capitals: e7e8q becomes E7E8Q and gives squares 4,6 to 4,7.
        is_move_word(word);
        for (int i = 0; i < 5 && word[i] != '\0'; ++i) {
            five[i] = word[i];
        }
    }
    move.from_file = static_cast<int8_t>(five[0] - 'A');
    move.from_rank = static_cast<int8_t>(five[1] - '1');
    move.to_file   = static_cast<int8_t>(five[2] - 'A');
    move.to_rank   = static_cast<int8_t>(five[3] - '1');
    move.promotion = promotion_of(five[4]);
    move.order_key = 0;
    move.depth     = 0;
    move.score     = 0;
    // Writing back stops at the terminator. The bytes of the array after it are still zero, so a
    // four-character move is stored with 0 in its promotion place.
    for (int i = 0; i < 5; ++i) {
        five[i] = to_lower(five[i]);
        if (word != nullptr && word[i] != '\0') {
            word[i] = five[i];
        } else {
            break;
        }
    }
    return append_game_text(text, five);
}

void move_to_text(const Move& move, char* out) {
    out[0]              = static_cast<char>('a' + move.from_file);
    out[1]              = static_cast<char>('1' + move.from_rank);
    out[2]              = static_cast<char>('a' + move.to_file);
    out[3]              = static_cast<char>('1' + move.to_rank);
    // The range test also keeps -1 from being used as an index into the piece facts.
    const bool promotes = move.promotion >= ROOK && move.promotion <= QUEEN;
    out[4]              = promotes ? PIECE_FACTS[move.promotion].promotion_letter : '\0';
    out[5]              = '\0';
}

int append_game_text(GameMoveText& text, const char five[5]) {
    // The last length accepted is 62995, so 12600 moves fill the buffer exactly.
    if (text.length < 0 || text.length > GAME_TEXT_SIZE - 5) {
        return -1;
    }
    std::memcpy(text.text + text.length, five, 5);
    text.length += 5;
    return 0;
}

void shorten_game_text(GameMoveText& text, int moves) {
    if (moves <= 0) {
        return;
    }
    // Comparing in moves before multiplying keeps a huge count from overflowing. With length 40, 3
    // moves take off 15 bytes, while 9 moves exceed the 8 held and take off all 40.
    const int32_t bytes = moves > text.length / 5 ? text.length : moves * 5;
    text.length -= bytes;
    if (text.length < 0) {
        text.length = 0;
    }
}

void clear_game_text(GameMoveText& text) {
    std::memset(text.text, 0xFF, sizeof text.text);
    text.length = 0;
}
