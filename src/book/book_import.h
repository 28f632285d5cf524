// Replaying the book's games into the search table, so that the search tries the masters'
// move first wherever one of their positions comes up.
#pragma once

// Replays every game of the book file on the game position from the initial position and
// stores each move, with depth 255, in the search-table entry of the position before it
// (replacing an entry of depth 255 or less). Prints "%ld situations (%ld in hashtables)\n":
// the moves replayed and the table entries in use afterwards. A move whose four characters do
// not name two squares (a..h, 1..8), or a pawn move to the last rank without a promotion
// letter, ends the replay of its game: the rest of that line is skipped. Ends with a new game
// and its history started. Does nothing at all when the file cannot be opened.
void import_masters_book();
