// The capture search below the main search: the static evaluation stands unless a capture
// that does not lose material (or a queen promotion) beats it; in check, every evasion.
#include "search/full/board_link.h"
#include "search/full/node_search.h"

#include <algorithm>

namespace full {

namespace {

// A capture that cannot lift the score to alpha even with this much to spare is skipped.
constexpr int DELTA_MARGIN = 200;

}  // namespace

int NodeSearch::quiescence(int alpha, int beta, int ply) {
    pv_length_[ply] = ply;
    Frame& f        = frames_[ply];
    if (ply >= MAX_PLY) {
        return f.in_check ? 0 : static_eval(ply);
    }
    if (!count_node(ply)) {
        return 0;
    }
    const TableHit hit = table_.probe(f.key, ply);
    if (hit.found && (hit.bound == BOUND_EXACT || (hit.bound == BOUND_LOWER && hit.score >= beta) ||
                      (hit.bound == BOUND_UPPER && hit.score <= alpha))) {
        return hit.score;
    }
    const int alpha_start = alpha;
    int best = -MATE_SCORE + ply, eval = 0;
    MoveList& list = f.moves;
    if (f.in_check) {
        legal_moves(f.pos, list, true);  // every evasion; none is mate
    } else {
        eval = static_eval(ply);
        if (eval >= beta) {
            return eval;
        }
        alpha = std::max(alpha, eval);
        best  = eval;
        legal_tactical_moves(f.pos, list, false);
    }
    score_moves(f.pos, list, hit.has_move ? &hit.move : nullptr, f.killers, history_);
    Move best_move{};
    bool have_best = false;
    for (int i = 0; i < list.count; ++i) {
        const Move move = pick_next(list, i);
        if (!f.in_check) {
            if (move.score < GOOD_CAPTURE) {
                break;  // the rest lose material (or under-promote)
            }
            if (move.promotion == NO_PROMOTION &&
                eval + captured_value(f.pos, move) + DELTA_MARGIN <= alpha) {
                continue;
            }
        }
        enter_child(ply, &move);
        const int score = -quiescence(-beta, -alpha, ply + 1);
        if (stopped_) {
            return 0;
        }
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha     = score;
                best_move = move;
                have_best = true;
                update_pv(ply, move);
                if (score >= beta) {
                    break;
                }
            }
        }
    }
    const Bound bound = best >= beta ? BOUND_LOWER : best > alpha_start ? BOUND_EXACT : BOUND_UPPER;
    table_.store(f.key, ply, have_best ? &best_move : nullptr, best, 0, bound);
    return best;
}

}  // namespace full
