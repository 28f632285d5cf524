// Book tables: the games of the book as five-byte move records, one table per colour (the
// colour of the game's last move), each in ascending byte order; and the range of games per
// colour that still match the game so far.
#pragma once

#include <cstdint>
#include <vector>

// All games of one colour. Game i occupies bytes offsets[i] .. offsets[i+1]-1 of `bytes`:
// five bytes a move, then five zero bytes.
struct BookTable {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> offsets;  // count + 1 entries once built
    int32_t count;
};

// First and last index of the games that match; empty when last < first or first is -1.
struct BookRange {
    int32_t first;
    int32_t last;
};

inline const uint8_t* book_game(const BookTable& table, int index) {
    return table.bytes.data() + table.offsets[static_cast<std::size_t>(index)];
}
inline int book_game_bytes(const BookTable& table, int index) {
    return static_cast<int>(table.offsets[static_cast<std::size_t>(index) + 1] -
                            table.offsets[static_cast<std::size_t>(index)]);
}

constexpr const char* BOOK_FILE_NAME = "quodrelmasters.book";
