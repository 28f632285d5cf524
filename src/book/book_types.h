// Book tables: the games of the book as five-byte move records, one table per colour (the
// colour of the game's last move), each in ascending byte order; and the range of games per
// colour that still match the game so far.
//
// Layout of a table: all games of the colour in one byte pool, one after the other, and one
// offset per game (plus a closing one). A game of m moves takes 5 * m + 5 bytes: per move the
// four coordinate characters and the promotion letter or 0, then five zero bytes. This is the
// layout of the game's move text, so the first n bytes of a game compare byte for byte with a
// text of n bytes. Memory is therefore in proportion to the book file. The tables are built
// once by the book loader and live until the program ends.
#pragma once

#include "core/names.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// All games of one colour. Game i occupies bytes offsets[i] .. offsets[i+1]-1 of `bytes`.
struct BookTable {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> offsets;  // count + 1 entries once built
    int32_t count;
};

// First and last index of the games that match; empty when last < first or first is -1.
// `synced_length` is the length of the game's move text that the range was last brought up
// to date with; a range is only narrowed by one move when it was in step with the text one
// move earlier, and rebuilt from the whole text otherwise. -1 marks a range to be rebuilt.
struct BookRange {
    int32_t first;
    int32_t last;
    int32_t synced_length;
};

inline const uint8_t* book_game(const BookTable& table, int index) {
    return table.bytes.data() + table.offsets[static_cast<std::size_t>(index)];
}
inline int book_game_bytes(const BookTable& table, int index) {
    return static_cast<int>(table.offsets[static_cast<std::size_t>(index) + 1] -
                            table.offsets[static_cast<std::size_t>(index)]);
}

// Byte `position` of game `index`; bytes past the end of the game's record read as 0.
inline uint8_t book_game_byte(const BookTable& table, int index, int position) {
    if (position < 0 || position >= book_game_bytes(table, index)) {
        return 0;
    }
    return book_game(table, index)[position];
}
