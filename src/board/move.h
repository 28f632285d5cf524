// Moves: the 12-byte move record (also the search table's entry), the move list, the game's
// move text and the conversions to and from coordinate notation.
#pragma once

#include <cstdint>

struct Move {
    int8_t from_file;
    int8_t from_rank;
    int8_t to_file;
    int8_t to_rank;
    int8_t promotion;   // 2 rook, 3 knight, 4 bishop, 5 queen; -1 otherwise
    uint8_t order_key;  // move-ordering key
    int16_t depth;      // depth stored with the move in the search table
    int32_t score;
};
static_assert(sizeof(Move) == 12);

constexpr int8_t NO_PROMOTION = -1;

constexpr int MAX_MOVES = 317;

struct MoveList {
    Move moves[MAX_MOVES];
    uint16_t count;
};

constexpr int GAME_TEXT_SIZE = 63000;

// The game's moves as text, five bytes a move: four coordinate characters and the
// promotion letter or 0. Bytes past `length` are 0xFF or remains of moves taken back.
struct GameMoveText {
    char text[GAME_TEXT_SIZE];
    int32_t length;
};

// Whether the five identifying fields (squares and promotion) of two moves are equal.
inline bool same_move(const Move& a, const Move& b) {
    return a.from_file == b.from_file && a.from_rank == b.from_rank && a.to_file == b.to_file &&
           a.to_rank == b.to_rank && a.promotion == b.promotion;
}

// Returns 1 when `word` (NUL-terminated) is a move word: characters 1 and 3 are digits 1..8
// and characters 0 and 2 are letters. When characters 1 and 3 are digits, upper-cases
// characters 0, 2 and 4 in place where they are lower-case letters. Never reads past the
// word's terminator.
int is_move_word(char* word);

// Converts a move word into `move` and lower-cases the word's first five characters in
// place. Appends those five characters to `text` when they fit; returns 0 when appended
// and -1 when the text is full (the move is still converted).
int text_to_move(char* word, Move& move, GameMoveText& text);

// Writes the move's text into `out` (at least 6 bytes): four characters, the promotion
// letter when the move promotes, and a terminator. out[4] is 0 when the move does not promote.
void move_to_text(const Move& move, char* out);

// Appends five bytes to `text` when they fit; returns 0, or -1 when the text is full.
int append_game_text(GameMoveText& text, const char five[5]);

// Shortens `text` by `moves` moves, never below zero length.
void shorten_game_text(GameMoveText& text, int moves);

// Empties `text`: every byte 0xFF, length 0.
void clear_game_text(GameMoveText& text);
