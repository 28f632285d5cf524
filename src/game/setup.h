// Setting up the game from a description: FEN text ("setboard", a UCI "position fen") or a
// board file ("loadboard", "loadgame"). Every set-up passes the same checks
// (tidy_and_check_setup); a refused one leaves the game exactly as it was.
#pragma once

#include "board/setup.h"

#include <cstdio>
#include <string>

// Sets the game up from FEN text (see setup_from_fen). On OK the game becomes that position
// with fresh per-game records (as a new game has them) and leaves the book. On refusal
// nothing changes. Prints nothing; returns the status. `chess960` reads the castling field
// as X-FEN or Shredder-FEN.
SetupStatus set_position_from_fen(const std::string& fen, bool chess960 = false);

// The same from a board file, followed by the settings line when `with_settings` (a game
// file). On refusal nothing changes and the settings line is not read.
SetupStatus set_position_from_board_file(std::FILE* file, bool with_settings);

// Tells the user that a set-up was refused: "tellusererror Illegal position" under XBoard,
// "Illegal position: <reason>" at the console, nothing in UCI mode.
void report_setup_refusal(SetupStatus status);
