// Finding the games that match the game so far. A book game matches when its move records
// begin with exactly the bytes of the game's move text; in a table sorted in byte order the
// matching games form one block, found by bisection.
#pragma once

#include "board/move.h"

// Each range to its whole table, in step with an empty move text.
void reset_book_ranges();

// Index of the first (upper 0) or last (upper 1) game of side's table in [first, last] that
// matches the game's move text (whole_text 1) or its last move (whole_text 0); -1 if none,
// also for an empty table, an empty or out-of-table range, or a side other than 0 and 1.
// Reads `text` and the tables only.
int find_book_bound(const GameMoveText& text, int side, int first, int last, int upper,
                    int whole_text);

// Rebuilds both ranges from the whole move text; a colour without a matching game gets the
// range (-1, -1).
void resync_book_ranges(const GameMoveText& text);

// Marks both ranges as lagging behind the move text, so that the next book move rebuilds
// them from the whole text first (for example after the book was built in mid-game).
void mark_book_ranges_stale();
