// The capture search below the main search: the static evaluation stands unless a capture
// that does not lose material (or a queen promotion) beats it; in check, every evasion.
#include "strong/board/board_link.h"
#include "strong/search/move_picker.h"
#include "strong/search/node_search.h"
#include "strong/search/search_params.h"

#include <algorithm>

namespace full {

int NodeSearch::quiescence(int alpha, int beta, int ply) {
    pv_length_[ply]     = ply;
    Frame& f            = frames_[ply];
    const bool in_check = f.board.in_check();
    if (ply >= MAX_PLY) {
        return in_check ? 0 : static_eval(ply);
    }
    if (!count_node(ply)) {
        return 0;
    }
    // The evaluation is worked out while the table's slot (prefetched when the move was made)
    // is still on its way; it is needed unless the table ends the node.
    const int eval     = in_check ? 0 : static_eval(ply);
    const TableHit hit = table_.probe(f.board.key(), ply);
    if (hit.found && (hit.bound == BOUND_EXACT || (hit.bound == BOUND_LOWER && hit.score >= beta) ||
                      (hit.bound == BOUND_UPPER && hit.score <= alpha))) {
        return hit.score;
    }
    const int alpha_start = alpha;
    int best              = -MATE_SCORE + ply;
    if (!in_check) {
        if (eval >= beta) {
            return eval;
        }
        alpha = std::max(alpha, eval);
        best  = eval;
    }
    // In check every evasion is searched (none is mate); else the table move when tactical
    // and the captures that do not lose material.
    MovePicker picker(f.board, hit.has_move ? fast_move_of(hit.move) : NO_FAST_MOVE, history_);
    FastMove best_move = NO_FAST_MOVE;
    for (FastMove move; (move = picker.next()) != NO_FAST_MOVE;) {
        if (!in_check && move_promotion(move) == 0 &&
            eval + captured_value(f.board, move) + param(Param::DELTA_MARGIN) <= alpha) {
            continue;
        }
        enter_child(ply, move);
        const int score = -quiescence(-beta, -alpha, ply + 1);
        if (stopped_) {
            return 0;
        }
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha     = score;
                best_move = move;
                update_pv(ply, move);
                if (score >= beta) {
                    break;
                }
            }
        }
    }
    const Bound bound = best >= beta ? BOUND_LOWER : best > alpha_start ? BOUND_EXACT : BOUND_UPPER;
    const Move stored = move_of(best_move);
    table_.store(f.board.key(), ply, best_move != NO_FAST_MOVE ? &stored : nullptr, best, 0, bound);
    return best;
}

}  // namespace full
