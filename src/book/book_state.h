// The book's state, one record for the process: the two tables of master games, the range
// of games matching the game so far for each colour, and the flags that say how far the
// game still follows the book. Written by the book layer and by the session's commands.
#pragma once

#include "book/book_types.h"
#include "book/polyglot_book.h"

#include <cstdint>
#include <string>
#include <vector>

struct BookState {
    BookTable tables[2];    // games by colour of their last move: 0 white, 1 black
    BookRange ranges[2];    // matching games per colour
    int32_t out_of_book;    // the book is not consulted in this game (0 or 1)
    int32_t stale;          // the ranges may lag behind the move text
    int32_t forced;         // "force" entered and no "go" since
    int32_t loaded;         // the tables have been built
    std::string file_path;  // the book file ("Book File"); the default name when reset
    // A Polyglot book given as the book file (UCI only): its entries, which then take the
    // tables' place; empty for a book of games.
    std::vector<PolyglotEntry> polyglot;
    // The book's normal form while the file itself is not rewritten (a UCI session, or a
    // session whose protocol is not yet known): what replaying the book reads instead of the
    // file. Empty when the file is its normal form or has been rewritten.
    std::string normal_form;
    // The book file holds no games (a Polyglot book, or a file refused): nothing replays it.
    bool not_games = false;
};

extern BookState book_state;

// Empty tables, empty ranges, every flag 0, the default file name.
void reset_book_state();
