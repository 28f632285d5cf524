// The book's move for the game so far, and the book hint. The book only chooses: the session
// plays the move it returns.
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "core/random.h"

// The move the book chose, with what the book needs to follow the game once it is played.
struct BookMove {
    Move move;
    char text[6];  // the game's five bytes of the move, terminated
    int side;      // 0 white, 1 black: the table the game came from
    int index;     // the chosen game
    int first;     // the matching games before the move
    int last;
};

// Chooses the book move for the side to move of `pos` after the game's moves `text`: a game
// drawn uniformly from those that match the game so far (`random_below`) gives its next move.
// Rebuilds the ranges from the whole text first when they are stale or not in step with the
// text up to the previous move. Returns true with `choice` filled; false when no game
// matches, the book's move is not legal in `pos` or the text is full, and then sets
// `out_of_book`.
bool choose_book_move(const Position& pos, const GameMoveText& text, RandomGenerator& rng,
                      BookMove& choice);

// Once the chosen move is played and `text` holds it: narrows the side's range to the games
// that continue with it (or leaves the book when none does) and appends "BOOKMOVE " and the
// chosen game to the search log.
void follow_book_move(const BookMove& choice, const GameMoveText& text);

// Prints "Hint" and the distinct next moves of the book games that match the game so far,
// after rebuilding both ranges; returns true. Without a matching game prints nothing, sets
// `out_of_book` and returns false.
bool book_hint(const Position& pos, const GameMoveText& text);

// The book's most frequent next move after the game so far (of equally frequent ones the
// first that "Hint" lists), after rebuilding both ranges, in `move_text` (four or five
// characters and a terminator); returns true. Without a matching game sets `out_of_book` and
// returns false, as book_hint does.
bool book_most_frequent_move(const Position& pos, const GameMoveText& text, char move_text[6]);
