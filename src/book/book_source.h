// The book file read by its content, as a UCI engine takes it from a GUI's "Book File": a
// book of games (the engine's own text format), a Polyglot book, or anything else, which is
// refused. Such a file is only read: nothing here writes it.
#pragma once

#include <string>
#include <vector>

enum class BookKind {
    GAMES,     // lines of moves in coordinate notation run together (or an empty file)
    POLYGLOT,  // 16-byte entries in Polyglot key order
    OTHER,     // neither: not used
    MISSING,   // no regular file to read
};

// What `bytes` are: a book of games when every byte is a letter a..h, q, r, n, a digit 1..8 or
// a blank; a Polyglot book when is_polyglot_book says so; OTHER otherwise.
BookKind book_kind_of(const std::vector<char>& bytes);

// Loads the book file by its content: a book of games as load_book does, a Polyglot book's
// entries (saying "%d Polyglot entries"), and for anything else says that the file is
// refused and leaves the engine without a book. Messages as core/messages.h has them.
// Returns the kind found.
BookKind load_book_by_content(std::string* messages = nullptr);
