// The node search's move loop: moves in the picker's order, futility and late-move pruning,
// late-move reductions with re-searches, the best move and the rewards of a cut-off, and the
// node's result in the table.
#include "strong/board/board_link.h"
#include "strong/search/move_picker.h"
#include "strong/search/node_search.h"
#include "strong/search/search_params.h"

#include <algorithm>

namespace full {

namespace {

// Near the leaves, after a first move, quiet moves when the static evaluation is far below
// alpha or when many moves were already tried (futility and late-move pruning). Nothing it
// looks at changes while moves are pruned: once one quiet move goes, every later one does.
bool late_quiet(int depth, int searched, bool futile, bool improving) {
    return depth <= param(Param::PRUNE_DEPTH) &&
           (futile || searched >= param(Param::LMP_BASE) + depth * depth * (improving ? 2 : 1));
}

// Near the leaves, after a first move, moves that lose material in the exchange on their
// square.
bool loses_exchange(const Board& board, FastMove move, bool tactical, MoveKind kind, int depth) {
    if (!tactical) {
        return depth <= 3 &&
               static_exchange(board, move) < -param(Param::SEE_QUIET) * depth * depth;
    }
    const bool good = kind == MoveKind::TABLE || kind == MoveKind::GOOD_CAPTURE;
    return depth <= 4 && !good && static_exchange(board, move) < -param(Param::SEE_CAPTURE) * depth;
}
}  // namespace

int NodeSearch::reduction(int depth, int moves_searched, bool pv_node, bool improving,
                          bool refutation) const {
    int r = REDUCTIONS.r[std::min(depth, 63)][std::min(moves_searched, 63)];
    if (pv_node) {
        --r;
    }
    if (!improving) {
        ++r;
    }
    if (refutation) {
        --r;
    }
    return std::clamp(r, 0, depth - 2);
}

int NodeSearch::search_moves(int alpha, int beta, int depth, int ply, const TableHit& hit,
                             bool improving, bool extend_table_move) {
    Frame& f              = frames_[ply];
    const bool pv_node    = beta - alpha > 1;
    const int alpha_start = alpha;
    const FastMove table  = hit.has_move ? fast_move_of(hit.move) : NO_FAST_MOVE;
    const bool may_prune  = !pv_node && !f.board.in_check() && ply > 0;
    const int futile =
        f.static_eval + param(Param::FUTILITY_BASE) + param(Param::FUTILITY_MARGIN) * depth;
    MovePicker picker(f.board, table, f.killers, counter_move(ply), history_);
    MoveLoop loop;
    // Once quiet moves are pruned, every later one is: the picker is told before it
    // generates them (nothing the test looks at falls while the moves are tried).
    const auto pruning = [&] {
        return may_prune && loop.searched > 0 && loop.best_score > -MATE_BOUND;
    };
    const auto quiets_pruned = [&] {
        return pruning() && late_quiet(depth, loop.searched, futile <= alpha, improving);
    };
    for (FastMove move; (move = picker.next()) != NO_FAST_MOVE;) {
        ++loop.legal;
        if (f.has_excluded && move == f.excluded) {
            continue;
        }
        if (ply == 0) {
            if (!root_move_allowed(move)) {
                continue;
            }
            loop.nodes_before = nodes();  // nothing is pruned at the root
        }
        const bool tactical = f.board.is_tactical(move);
        if (!tactical && quiets_pruned()) {
            picker.skip_quiets();  // the rest would go the same way
            continue;
        }
        if (pruning() && loses_exchange(f.board, move, tactical, picker.kind(), depth)) {
            continue;
        }
        enter_child(ply, move);
        const bool refutation =
            picker.kind() == MoveKind::TABLE || picker.kind() == MoveKind::KILLER;
        const MoveContext context{loop.searched, tactical, improving, pv_node, refutation};
        const bool extended = extend_table_move && loop.searched == 0 && move == table;
        const int score     = search_child(alpha, beta, depth + (extended ? 1 : 0), ply, context);
        if (stopped_) {
            return 0;
        }
        ++loop.searched;
        if (score > loop.best_score && takes_best(ply, move, score, alpha, beta, depth, loop)) {
            break;  // a cut-off
        }
        if (!tactical && loop.quiet_count < MoveLoop::QUIETS) {
            loop.quiets[loop.quiet_count++] = move;
        }
        if (quiets_pruned()) {
            picker.skip_quiets();
        }
    }
    return node_result(ply, alpha_start, beta, depth, loop);
}

// A move better than those before it: the line's new best, rewarded when it cuts the node off
// (returns whether it does).
[[gnu::always_inline]] inline bool NodeSearch::takes_best(int ply, FastMove move, int score,
                                                          int& alpha, int beta, int depth,
                                                          MoveLoop& loop) {
    loop.best_score = score;
    loop.best_move  = move;
    if (score <= alpha) {
        return false;
    }
    alpha = score;
    update_pv(ply, move);
    if (ply == 0) {
        root_best_       = move;
        root_has_best_   = true;
        root_best_nodes_ = nodes() - loop.nodes_before;
    }
    if (score < beta) {
        return false;
    }
    if (!frames_[ply].board.is_tactical(move)) {
        reward_quiets(ply, move, loop.quiets, loop.quiet_count, depth);
    }
    return true;
}

// The node's score once its moves are done (mate or stalemate without one), stored in the
// table unless some moves were left out.
[[gnu::always_inline]] inline int NodeSearch::node_result(int ply, int alpha_start, int beta,
                                                          int depth, const MoveLoop& loop) {
    const Frame& f = frames_[ply];
    if (loop.legal == 0) {
        return f.board.in_check() ? -MATE_SCORE + ply : 0;
    }
    if (f.has_excluded) {
        return loop.searched == 0 ? alpha_start : loop.best_score;  // one move was left out
    }
    if (ply == 0 && !root_moves_.empty()) {
        return loop.best_score;  // the best of some root moves only: not the position's result
    }
    const Bound bound = loop.best_score >= beta         ? BOUND_LOWER
                        : loop.best_score > alpha_start ? BOUND_EXACT
                                                        : BOUND_UPPER;
    const Move stored = move_of(loop.best_move);
    table_.store(f.board.key(), ply, loop.best_move != NO_FAST_MOVE ? &stored : nullptr,
                 loop.best_score, depth, bound);
    return loop.best_score;
}

// The child after `move`: the first move with the full window, later ones with a null
// window (reduced when late and quiet), searched again when they beat alpha.
int NodeSearch::search_child(int alpha, int beta, int depth, int ply, const MoveContext& c) {
    if (c.searched == 0) {
        return -negamax(-beta, -alpha, depth - 1, ply + 1, true);
    }
    int r = 0;
    if (depth >= 3 && c.searched >= 2 && !c.tactical && !frames_[ply].board.in_check() &&
        !frames_[ply + 1].board.in_check()) {
        r = reduction(depth, c.searched, c.pv_node, c.improving, c.refutation);
    }
    int score = -negamax(-alpha - 1, -alpha, depth - 1 - r, ply + 1, true);
    if (score > alpha && r > 0) {
        score = -negamax(-alpha - 1, -alpha, depth - 1, ply + 1, true);
    }
    if (score > alpha && score < beta) {
        score = -negamax(-beta, -alpha, depth - 1, ply + 1, true);
    }
    return score;
}

FastMove NodeSearch::counter_move(int ply) const {
    const Frame& f = frames_[ply];
    if (f.move == NO_FAST_MOVE) {
        return NO_FAST_MOVE;
    }
    const int to = move_to(f.move);
    return history_.counter[f.board.side() ^ 1][f.board.type_on(to)][to];
}

void NodeSearch::reward_quiets(int ply, FastMove best, const FastMove* tried, int tried_count,
                               int depth) {
    Frame& f = frames_[ply];
    if (f.killers[0] != best) {
        f.killers[1] = f.killers[0];
        f.killers[0] = best;
    }
    const int side = f.board.side();
    if (f.move != NO_FAST_MOVE) {
        const int to                                        = move_to(f.move);
        history_.counter[side ^ 1][f.board.type_on(to)][to] = best;
    }
    const int bonus = std::min(depth * depth, 400);
    history_.reward(side, best, bonus);
    for (int i = 0; i < tried_count; ++i) {
        history_.reward(side, tried[i], -bonus);
    }
}

}  // namespace full
