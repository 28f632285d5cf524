// Board and game files: the position and the settings line as text.
#pragma once

#include "board/position.h"
#include "core/engine_settings.h"

#include <cstdio>

// Writes the 13 lines of the board file for `pos`: eight rows of piece letters (rank 8
// first), an empty line, the castling, en passant and player lines.
void write_board_file(std::FILE* file, const Position& pos);

// Writes the fourteen settings as one line of numbers.
void write_settings_line(std::FILE* file, const EngineSettings& settings);

// Reads a board file into `pos`, starting from the initial position; the history is left
// to the caller, who checks the fields first.
// Only the first character of each square's word counts. Material and pawn counts and the
// king squares are those of the pieces on the board. A file that ends early or whose
// labelled lines do not match leaves the squares and values not read as the initial
// position has them; nothing is read past the file. The fields are taken as written: the
// session's set-up checks them.
void read_board_file(std::FILE* file, Position& pos);

// Reads the fourteen settings in the order written into `settings`; a number that cannot be
// read leaves its setting and every later one as they were.
void read_settings_line(std::FILE* file, EngineSettings& settings);
