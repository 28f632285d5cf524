// The "setboard" command of the console and of XBoard front ends.
#pragma once

#include <cstdio>

// The "setboard" command: reads the FEN fields from `stream` and sets the game up from them,
// or reports the refusal.
void setboard_command(std::FILE* stream);
