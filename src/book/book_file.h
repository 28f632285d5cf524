// Reading, normalising and filing the book file "quodrelmasters.book": one game a line, its
// moves in coordinate notation run together.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Counts the lines of the book file and prints "%d games" with that number; reads every
// whitespace-separated word of the file as one game; normalises the file (sorted, each game
// once, see below); converts the games into move records and files them into the white table
// (odd number of moves) or the black table (even); sets both ranges to their whole tables and
// sets `book_loaded`. A missing file gives "0 games" and empty tables. Replaces any tables
// built before. The messages go to `messages` (core/messages.h).
void load_book(std::string* messages = nullptr);

// Reads and normalises the book file like `load_book`, without the "%d games" line, and keeps
// nothing in memory: the tables, the ranges and `book_loaded` are left as they are.
void discard_book(std::string* messages = nullptr);

// Brings the book file into normal form: when the games are not in ascending byte order,
// prints "Sorting book... " and "done\n" around the sort; removes duplicate games; writes
// the file back. The new file is written under a temporary name in the same directory and
// replaces the old one only once completely written and closed, so a failure at any point
// leaves the old file as it was; a file already in normal form is left untouched. Nothing is
// written when the file is missing or could not be read completely.
void normalise_book(std::string* messages = nullptr);

// The book file's path: "quodrelmasters.book" in the working directory unless set (an empty
// path sets it back). Every reader and writer of the book file below uses it.
const std::string& book_file_path();
void set_book_file_path(const std::string& path);

// Opens the book file for reading when it is a regular file (a directory cannot be read, and a
// device or a pipe might never end); nullptr otherwise.
std::FILE* open_book_file();

// Reads the whole book file into `bytes`; false when it cannot be opened. `complete` tells
// whether it was read to its end without an error.
bool read_book_file(std::vector<char>& bytes, bool& complete);
