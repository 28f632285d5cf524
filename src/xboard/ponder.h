// Pondering under XBoard: "hard" turns it on, "easy" off; it is off until a front end asks.
// With it on, once the engine has made a searched move whose line expects a reply, it searches
// the position after that reply while the opponent thinks, with the search the engine plays
// with. When the opponent plays that reply (a hit) the search goes on as the engine's move,
// its time counted from the front end's clock; any other line ends the ponder and is acted on
// as when the engine is idle. Nothing is shown of a ponder until its hit.
#pragma once

#include <cstdio>

int hard_command(std::FILE* stream);
int easy_command(std::FILE* stream);

// Off, as at start-up.
void reset_pondering();

// Called by the command loop after each line: with pondering on, under XBoard with a queue
// feeding the loop, no line waiting and the opponent to move in a game the engine plays,
// ponders until a line ends it or the search ends by itself. Does nothing otherwise.
void ponder_if_asked();
