// Replaying the book's games into the search table, so that the search tries the masters'
// move first wherever one of their positions comes up.
#pragma once

#include "core/random.h"

#include <string>

// Replays every game of the book file on a position of its own from the initial position and
// stores each move, with depth 255, in the search-table entry of the position before it
// (replacing an entry of depth 255 or less). Prints "%ld situations (%ld in hashtables)\n":
// the moves replayed and the table entries in use afterwards. A move whose four characters do
// not name two squares (a..h, 1..8), or a pawn move to the last rank without a promotion
// letter, ends the replay of its game: the rest of that line is skipped. With
// `draw_per_game`, takes one draw from it for the import and one per game after the first,
// as a new game with a random emotion would. Returns true; false, having done nothing at
// all, when the file cannot be opened. Never touches the game: the session starts a new game
// after an import. The message goes to `messages` (core/messages.h).
bool import_masters_book(RandomGenerator* draw_per_game, std::string* messages = nullptr);
