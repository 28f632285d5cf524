// Game-end detection and the result announcements.
#pragma once

#include "board/position.h"

// After a move on the game position (side already switched): returns 1 when the side to
// move has a legal move; otherwise announces the draw, mate or stalemate and returns 0.
int test_game_end();

// Prints the announcement for the raised draw flag of the game position.
void announce_draw();

// Prints the mate or stalemate announcement for the side to move of the game position;
// silent while `game_over` is set.
void announce_mate_or_stalemate();

// Prints `text` and a newline on standard output and flushes.
void print_line(const char* text);
