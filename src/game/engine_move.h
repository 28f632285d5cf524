// The engine's turn: a move from the book while the game follows it, else from the search,
// played through play_move; and the hints, which play nothing.
#pragma once

#include "search/search_result.h"

// The engine moves for the side to move (it takes that colour): the book's move while the
// game is in the book and the book is on, else the search's. When the game is already over
// it only repeats the mate or stalemate announcement. Rings the bell at the console.
void engine_reply();

// "hint" (mode THINK_HINT) and "xhint" (THINK_XHINT): the book's next moves, or the moves
// tying for best after a search, on a "Hint" line.
void engine_hint(int mode);

// The search's part of both: with THINK_MOVE the search's move is played (the undo slot keeps
// the settings as they were before the search), with THINK_HINT or THINK_XHINT the moves
// tying for best are listed on a "Hint" line. A game that is over only gets its mate or
// stalemate announced again.
void search_move(int mode);

// The listener of the engine's move searches: the console's thinking line for each iteration
// (shown only at the console with visual thinking on), and under XBoard the protocol's
// thinking line while "post" or analysis is on.
void show_thinking_line(const IterationInfo& info);
// The listener of hint searches: the console's line only (a front end would take XBoard
// lines for the thinking of the engine's move).
void show_console_thinking_line(const IterationInfo& info);
