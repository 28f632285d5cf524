// The end of a game: found by looking for a legal move of the side to move.
#include "board/outcome.h"

#include "board/attacks.h"
#include "board/move_generation.h"

GameOutcome game_outcome(const Position& pos) {
    MoveList moves;
    generate_moves(pos, moves, -1, 1, 0, 0);
    if (moves.count > 0) {
        return GameOutcome::ONGOING;
    }
    if (pos.game_over) {
        return GameOutcome::DRAW;
    }
    return side_to_move_in_check(pos) == 1 ? GameOutcome::CHECKMATE : GameOutcome::STALEMATE;
}
