// The state of a game after a move: still going, mate, stalemate, or one of the draws that
// the move bookkeeping raised. Prints nothing.
#pragma once

#include "board/position.h"

enum class GameOutcome {
    ONGOING,    // the side to move has a legal move
    CHECKMATE,  // the side to move is mated
    STALEMATE,  // the side to move has no move and is not in check
    DRAW,       // a draw rule ended the game (see the position's draw flags)
};

// The outcome for the side to move of `pos`.
GameOutcome game_outcome(const Position& pos);
