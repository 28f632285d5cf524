// The UCI front end: the handshake that switches the session to UCI, the command loop over
// UCI lines, the game set up from "position", and "go" answered by "bestmove".
#pragma once

#include "game/line_source.h"
#include "uci/uci_commands.h"

#include <cstdio>
#include <string>

// The console's "uci" command: prints the handshake and switches the session to UCI mode;
// the command loop then hands the rest of the input to run_uci_loop. Refused (0) in the
// settings file, which cannot answer for a GUI.
int uci_command(std::FILE* stream);

// Switches to UCI mode and prints "id name", "id author", the options and "uciok".
void enter_uci_mode();

// Reads UCI lines from `source` until "quit" or the end of the input.
void run_uci_loop(const LineSource& source);

// Acts on one UCI line; false when the session is to end ("quit").
bool handle_uci_line(const std::string& line);

// Sets the game up from a "position" command: the start position or the FEN, then the moves
// played one by one through the session (silently), so that repetitions, the fifty-move
// count, the move text and the book see the real game. A refused FEN leaves the game as it
// was; an illegal move ends the replay before it. Each refusal is told in an info string.
void set_uci_position(const UciPosition& position);
