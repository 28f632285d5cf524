// Setting up a position from FEN fields.
#pragma once

#include "board/position.h"

#include <cstdio>

// Writes the pieces of a placement field onto `pos` (squares named by the field are
// overwritten), with material sums, pawn counts and king squares. Never writes outside the
// 64 squares whatever the text.
void parse_fen_placement(Position& pos, const char* field);

// Sets the four castling rights from a castling field.
void parse_fen_castling(Position& pos, const char* field);

// En passant file of an en-passant field: -1 for "-", else the first character's distance
// from 'a' (upper-case letters lowered first).
int8_t parse_fen_en_passant(const char* field);

// The "setboard" command: reads six fields from `stream`, sets up the game position.
void setboard_command(std::FILE* stream);
