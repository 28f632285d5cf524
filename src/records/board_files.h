// Board and game files: the position and the settings line as text.
#pragma once

#include <cstdio>

// Writes the 13 lines of the board file for the game position: eight rows of piece letters
// (rank 8 first), an empty line, the castling, en passant and player lines.
void write_board_file(std::FILE* file);

// Writes the fourteen settings as one line of numbers.
void write_settings_line(std::FILE* file);

// Starts a new game and loads the game position from a board file; the game leaves the
// book. Only the first character of each square's word counts. Material and pawn counts
// and the king squares are those of the pieces on the board. A file that ends early or
// whose labelled lines do not match leaves the squares and values not read as the new
// game set them; nothing is read past the file. The position is not otherwise validated.
void read_board_file(std::FILE* file);

// Reads the fourteen settings in the order written; a number that cannot be read leaves its
// setting and every later one as they were.
void read_settings_line(std::FILE* file);
