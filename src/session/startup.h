// Start-up and the command loop.
#pragma once

#include "session/line_source.h"

// Runs start-up, then reads command lines from `input` until "quit", the undo limit under
// XBoard, or the end of the input. Returns 0, the program's exit status.
int run_engine(const LineSource& input);

// Replays the masters' book into the search table and, when the book file was read, starts
// a new game (the import's draws keep the random generator where a game per line leaves it).
void reimport_masters_book();
