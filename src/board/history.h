// The draw bookkeeping of a position: what a move leaves in the repetition history, the
// fifty-move counter and the draw flags, and the start of a history for a new position.
#pragma once

#include "board/position.h"

// Fifty-move counter, repetition history and draw flags after a move (`irreversible` 1 for
// a capture or a pawn move, which empties the history and the counter).
void record_after_move(Position& pos, int irreversible);

// Records `pos` as the first entry of its repetition history and sets the fifty-move
// counter to 0.
void start_history(Position& pos);
