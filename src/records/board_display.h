// The board picture on the console.
#pragma once

#include <cstdint>

// Two characters for a piece code, or "" for a code outside the table.
const char* piece_text(uint8_t code);

// Draws the game position unless in xboard mode or the game is over; always flushes.
void show_board();
