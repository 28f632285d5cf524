// The full search's static evaluation: tapered middlegame/endgame terms over the mailbox
// board (material, placement, mobility, pawn structure, king safety, bishops and rooks),
// with the playing style as weights on attacking the enemy king and guarding one's own.
#pragma once

#include "board/position.h"
#include "search/full/eval_weights.h"

namespace full {

struct EvalStyle {
    int attack_percent    = 100;  // weight on the engine's attack on the enemy king
    int safety_percent    = 100;  // weight on the enemy's attack on the engine's king
    bool trade_when_ahead = false;
    int engine_side       = WHITE;
};

// Style 0 calm, 1 normal, 2 aggressive, 3 mixed (anything else plays as normal), for the
// engine playing `engine_side`.
EvalStyle style_weights(int style, int engine_side);

// Score of `pos` in centipawns from the side to move's view.
int evaluate(const Position& pos, const EvalWeights& weights, const EvalStyle& style);

// The same with the engine's default weights and the normal style.
int evaluate(const Position& pos);

}  // namespace full
