// Search scores in the units the front ends show.
#include "search/search_result.h"

#include "search/evaluation.h"
#include "search/search_state.h"

#include <algorithm>
#include <cstdlib>

int mate_plies_of(int32_t score) {
    constexpr int32_t MATE_BOUND = MATE_SCORE - MAX_PLY - 2;
    if (score > MATE_BOUND && score < ILLEGAL_SCORE) {
        return MATE_SCORE - score - 1;
    }
    if (score < -MATE_BOUND && score > -ILLEGAL_SCORE) {
        return -(MATE_SCORE + score - 1);
    }
    return 0;
}

int32_t centipawns_from_score(int32_t score) {
    const int64_t scaled = static_cast<int64_t>(score) * 100;
    const int64_t half   = SCORE_UNITS_PER_PAWN / 2;
    const int64_t cp     = scaled >= 0 ? (scaled + half) / SCORE_UNITS_PER_PAWN
                                       : -((-scaled + half) / SCORE_UNITS_PER_PAWN);
    return static_cast<int32_t>(cp);
}

int mate_moves_from_score(int32_t score) {
    const int64_t magnitude = std::llabs(static_cast<int64_t>(score));
    if (magnitude < MATE_SCORE - MATE_SCORE_WINDOW || magnitude > MATE_SCORE) {
        return 0;
    }
    // The mated side is to move at ply p; p - 1 plies lie between the root and the mate.
    const int64_t ply   = MATE_SCORE - magnitude;
    const int64_t moves = std::max<int64_t>(1, ply / 2);
    return static_cast<int>(score > 0 ? moves : -moves);
}
