// XBoard's analysis mode: the engine searches the game position without end, showing its
// thinking, until a line comes; moves, "undo", "new" and "setboard" change the position
// analysed, "exit" leaves the mode.
#pragma once

#include <cstdio>

// "analyze": analysis mode on (force mode too, so that moves are never answered); "exit":
// off. Both only under XBoard with a queue feeding the command loop (0 otherwise, for
// "Unknown command": a search that nothing can stop is never started).
int analyze_command(std::FILE* stream);
int exit_command(std::FILE* stream);

// Called by the command loop after each line: in analysis mode, with no line waiting, searches
// the game position until a line arrives (or the search ends by itself: a mate found, the
// deepest iteration done, no legal move). Does nothing otherwise.
void analyse_if_asked();
