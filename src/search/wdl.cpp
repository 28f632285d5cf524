// The logistic model of strong engines' win rates: with x = material / 58 (material kept
// within 17..78), a win comes with chance 1 / (1 + exp((a(x) - v) / b(x))) for a score of v
// centipawns, a loss as a win of -v, and a draw with the rest. a(x) is the score that wins
// half the time, b(x) how quickly the chance rises around it; both are cubic in x.
//
// Fitted by tools/wdl_fit.py to 300,388 quiet positions of 2,992 games of the full search
// against itself at 20,000 nodes a move (quodrel-datagen, seed 11, 8 random opening plies),
// each with the search's score and the game's result.
#include "search/wdl.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double WDL_A[4] = {-858.7941, 2430.3590, -2242.7853, 807.6619};
constexpr double WDL_B[4] = {-317.7212, 898.5672, -772.4944, 281.0161};

double cubic(const double (&c)[4], double x) {
    return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
}

// The win rate per mille of a score with the model's a and b.
int win_rate(double score, double a, double b) {
    return static_cast<int>(std::lround(1000.0 / (1.0 + std::exp((a - score) / b))));
}

}  // namespace

WinDrawLoss wdl_of_score(int32_t score_cp, int material) {
    const double x     = std::clamp(material, 17, 78) / 58.0;
    const double a     = cubic(WDL_A, x);
    const double b     = std::max(cubic(WDL_B, x), 1.0);
    const double score = std::clamp<double>(score_cp, -4000, 4000);
    WinDrawLoss wdl;
    wdl.win  = win_rate(score, a, b);
    wdl.loss = win_rate(-score, a, b);
    wdl.draw = 1000 - wdl.win - wdl.loss;
    return wdl;
}

WinDrawLoss wdl_of_mate(int mate_moves) {
    WinDrawLoss wdl;
    (mate_moves > 0 ? wdl.win : wdl.loss) = 1000;
    return wdl;
}
