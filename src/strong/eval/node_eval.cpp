// The static evaluation of a node: the evaluation cache by position key, and the evaluation
// network's sums, brought up to date only at the nodes that are evaluated.
#include "strong/search/node_search.h"

#include <cstdint>

namespace full {

int NodeSearch::static_eval(int ply) {
    static_assert(EVAL_CACHE_SIZE == 1 << 16);
    const Frame& f     = frames_[ply];
    const uint64_t key = f.board.key();
    uint64_t& entry    = eval_cache_[key & 0xFFFF];
    if ((entry ^ key) >> 16 == 0) {
        return static_cast<int16_t>(entry & 0xFFFF);
    }
    const int score =
        style_.network ? network_eval(ply) : evaluate(f.board, terms_, style_, &pawn_cache_);
    if (score >= INT16_MIN && score <= INT16_MAX) {
        entry = (key & ~uint64_t{0xFFFF}) | static_cast<uint16_t>(score);
    }
    return score;
}

// The network's sums are brought up to this ply from the nearest ply that has them (the root's
// made from scratch), and the style's weighting of the kings' danger is added on top.
int NodeSearch::network_eval(int ply) {
    int ready = ply;
    while (ready > 0 && !frames_[ready].sums_ready) {
        --ready;
    }
    if (!frames_[ready].sums_ready) {
        refresh_accumulator(frames_[ready].board, frames_[ready].sums);
        frames_[ready].sums_ready = true;
    }
    for (int p = ready + 1; p <= ply; ++p) {
        update_accumulator(frames_[p - 1].board, frames_[p].board, frames_[p - 1].sums,
                           frames_[p].sums);
        frames_[p].sums_ready = true;
    }
    const Board& board = frames_[ply].board;
    const int score    = network_score(frames_[ply].sums, board);
    return style_.plain() ? score
                          : score + network_style_shift(board, score, terms_, style_, &pawn_cache_);
}

}  // namespace full
