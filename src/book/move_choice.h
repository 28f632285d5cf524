// The engine's move from the book, or from the search when the book has none; book hints.
#pragma once

// Plays one move for the side to move: a random book game that matches the game so far gives
// its next move (printed as "move %s\n", the board shown, the search log given a "BOOKMOVE "
// line with the whole game, the side switched and the end of the game tested). When no game
// matches, or the book's move is not legal in the position, sets `out_of_book` and lets the
// search move instead. Rebuilds the ranges from the whole move text first when `book_stale` is
// set or when the side's range is not in step with the text up to the previous move.
void play_book_move();

// Prints "Hint" and the distinct next moves of the book games that match the game so far,
// after rebuilding both ranges. Without a matching game sets `out_of_book` and lets the search
// give the hint in `mode` (1 hint, 2 xhint).
void book_hint(int mode);
