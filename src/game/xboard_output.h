// What the engine writes for an XBoard front end beyond moves and results: thinking lines,
// the line that marks a book move, and the one-move hint.
#pragma once

#include "search/search_result.h"

#include <string>

// The thinking line of one iteration: depth, score in centipawns for the side to move (a mate
// as 100000 + N moves, being mated as -100000 - N), centiseconds, nodes, and the principal
// variation in coordinate notation.
std::string xboard_thinking_text(const IterationInfo& info);
void print_xboard_thinking(const IterationInfo& info);

// The thinking line shown for a book move, before its "move" line: "0 0 0 0 (book) e2e4".
void print_xboard_book_line(const char* move_text);

// "Hint: MOVE".
void print_xboard_hint(const char* move_text);
