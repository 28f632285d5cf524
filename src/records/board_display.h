// The board picture on the console.
#pragma once

#include "board/position.h"

#include <cstdint>

// Two characters for a piece code, or "" for a code outside the table.
const char* piece_text(uint8_t code);

// Draws `pos` on standard output, from Black's side when `reversed`; flushes.
void print_board(const Position& pos, bool reversed);
