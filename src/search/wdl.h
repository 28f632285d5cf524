// The win/draw/loss model behind UCI_ShowWDL: what a score means for the game's result, as
// the engine's own games showed it (tools/wdl_fit.py fits the model to them).
#pragma once

#include <cstdint>

// Chances per mille from the side to move's view; they sum to 1000.
struct WinDrawLoss {
    int win  = 0;
    int draw = 0;
    int loss = 0;
};

// The chances of a score of `score_cp` centipawns (the side to move's view) with `material`
// on the board: both sides' pieces counted pawn 1, knight and bishop 3, rook 5, queen 9.
WinDrawLoss wdl_of_score(int32_t score_cp, int material);

// A mate found: +N moves is a win, -N a loss.
WinDrawLoss wdl_of_mate(int mate_moves);
