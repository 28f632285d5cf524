// Start-up and the command loop.
#pragma once

#include "game/line_source.h"

// How the engine starts: at the console (the banner and the board, then commands; "uci" or
// "xboard" switch the protocol later), or in UCI mode with nothing printed before "uci".
enum class StartMode { CONSOLE, UCI };

// Runs start-up, then reads command lines from `input` until "quit", the undo limit under
// XBoard, or the end of the input; once the session is in UCI mode the lines are UCI's.
// Returns 0, the program's exit status.
int run_engine(const LineSource& input, StartMode mode = StartMode::CONSOLE);
