// Finding the games that match the game so far.
#pragma once

// Each range to its whole table.
void reset_book_ranges();

// Index of the first (upper 0) or last (upper 1) game of side's table in [first, last] that
// matches the game's move text (whole_text 1) or its last move (whole_text 0); -1 if none.
int find_book_bound(int side, int first, int last, int upper, int whole_text);

// Rebuilds both ranges from the whole move text.
void resync_book_ranges();
