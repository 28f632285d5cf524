// The node search: principal variation search with the table, null move, reverse futility,
// futility and late-move pruning, late-move reductions, check and singular extensions and
// mate-distance pruning; the capture search below it skips captures that lose material.
#include "strong/search/node_search.h"

#include "strong/board/board_link.h"
#include "strong/search/move_picker.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace full {

namespace {

constexpr int POLL_INTERVAL = 2048;  // nodes between looks at the clock and the stop flag

// Late-move reductions by depth and number of moves searched.
struct ReductionTable {
    std::array<std::array<int8_t, 64>, 64> r{};
    ReductionTable() {
        for (int d = 1; d < 64; ++d) {
            for (int m = 1; m < 64; ++m) {
                r[d][m] = static_cast<int8_t>(0.75 + std::log(d) * std::log(m) / 2.25);
            }
        }
    }
};
const ReductionTable REDUCTIONS;

bool has_legal_move(const Board& board) {
    FastMoveList list;
    generate(board, GenKind::ALL, list);
    return list.count > 0;
}

bool has_pieces(const Board& board) {
    const int side = board.side();
    return (board.pieces(side) & ~board.pieces(side, PAWN) & ~board.pieces(side, KING)) != 0;
}

// Near the leaves, after a first move, quiet moves when the static evaluation is far below
// alpha or when many moves were already tried (futility and late-move pruning). Nothing it
// looks at changes while moves are pruned: once one quiet move goes, every later one does.
bool late_quiet(int depth, int searched, bool futile, bool improving) {
    return depth <= 3 && (futile || searched >= 3 + depth * depth * (improving ? 2 : 1));
}

// Near the leaves, after a first move, moves that lose material in the exchange on their
// square.
bool loses_exchange(const Board& board, FastMove move, bool tactical, MoveKind kind, int depth) {
    if (!tactical) {
        return depth <= 3 && static_exchange(board, move) < -30 * depth * depth;
    }
    const bool good = kind == MoveKind::TABLE || kind == MoveKind::GOOD_CAPTURE;
    return depth <= 4 && !good && static_exchange(board, move) < -100 * depth;
}

}  // namespace

NodeSearch::NodeSearch(TranspositionTable& table, History& history, const EvalWeights& weights,
                       const EvalStyle& style, const FullSearchLimits& limits,
                       const std::atomic<bool>* stop, SteadyClock::time_point start)
    : table_(table), history_(history), terms_(weights), style_(style), limits_(limits),
      stop_(stop), start_(start), eval_cache_(EVAL_CACHE_SIZE, 0), frames_(MAX_PLY + 2) {}

bool NodeSearch::count_node(int ply) {
    const int64_t nodes = nodes_.load(std::memory_order_relaxed) + 1;
    nodes_.store(nodes, std::memory_order_relaxed);  // one thread counts: no locked add
    seldepth_ = std::max(seldepth_, ply);
    if (limits_.max_nodes > 0 && nodes >= limits_.max_nodes) {
        stopped_ = true;
    }
    if (nodes % POLL_INTERVAL == 0) {
        if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) {
            stopped_ = true;
        }
        if (limits_.hard_ms > 0 && elapsed_ms() >= limits_.hard_ms) {
            stopped_ = true;
        }
    }
    return !stopped_;
}

bool NodeSearch::is_draw(int ply) const {
    const Frame& f = frames_[ply];
    if (f.fifty >= 100) {
        return !f.board.in_check() || has_legal_move(f.board);  // a mate ends the game first
    }
    const int here = game_keys_ + ply;
    for (int i = here - 2; i >= 0 && i >= here - f.fifty; i -= 2) {
        if (keys_[i] == f.board.key()) {
            return true;
        }
    }
    return false;
}

void NodeSearch::enter_child(int ply, FastMove move) {
    const Frame& f = frames_[ply];
    Frame& c       = frames_[ply + 1];
    c.board.copy_from(f.board);
    c.move       = move;
    c.sums_ready = false;
    if (move == NO_FAST_MOVE) {
        c.board.play_null();
        c.fifty = 0;  // no repetition is looked for across a null move
    } else {
        const bool resets = f.board.type_on(move_from(move)) == PAWN || f.board.is_capture(move);
        c.board.play(move);
        c.fifty = resets ? 0 : f.fifty + 1;
    }
    table_.prefetch(c.board.key());
    __builtin_prefetch(&eval_cache_[c.board.key() & (EVAL_CACHE_SIZE - 1)]);
    keys_[game_keys_ + ply + 1] = c.board.key();
}

void NodeSearch::update_pv(int ply, FastMove move) {
    pv_[ply][ply]          = move;
    const int child_length = pv_length_[ply + 1];
    for (int i = ply + 1; i < child_length; ++i) {
        pv_[ply][i] = pv_[ply + 1][i];
    }
    pv_length_[ply] = std::max(child_length, ply + 1);
}

int NodeSearch::search_root(int depth, int alpha, int beta) {
    seldepth_ = 0;
    return negamax(alpha, beta, depth, 0, false);
}

int NodeSearch::negamax(int alpha, int beta, int depth, int ply, bool allow_null) {
    pv_length_[ply]    = ply;
    Frame& f           = frames_[ply];
    const bool pv_node = beta - alpha > 1;
    if (ply > 0) {
        if (is_draw(ply)) {
            return 0;
        }
        // No line from here can end sooner than a mate already found nearer the root.
        alpha = std::max(alpha, -MATE_SCORE + ply);
        beta  = std::min(beta, MATE_SCORE - ply - 1);
        if (alpha >= beta) {
            return alpha;
        }
    }
    if (f.board.in_check()) {
        ++depth;
    }
    if (depth <= 0 || ply >= MAX_PLY) {
        return quiescence(alpha, beta, ply);
    }
    if (!count_node(ply)) {
        return 0;
    }
    const TableHit hit = table_.probe(f.board.key(), ply);
    if (hit.found && !pv_node && !f.has_excluded && hit.depth >= depth &&
        (hit.bound == BOUND_EXACT || (hit.bound == BOUND_LOWER && hit.score >= beta) ||
         (hit.bound == BOUND_UPPER && hit.score <= alpha))) {
        return hit.score;
    }
    f.static_eval = f.board.in_check() ? -INFINITE : static_eval(ply);
    const bool improving =
        !f.board.in_check() && ply >= 2 && f.static_eval > frames_[ply - 2].static_eval;
    // The table's score, on the side its bound allows, is a better guess than the evaluation.
    int eval = f.static_eval;
    if (hit.found && !f.board.in_check() && std::abs(hit.score) < MATE_BOUND &&
        (hit.bound == BOUND_EXACT || (hit.bound == BOUND_LOWER && hit.score > eval) ||
         (hit.bound == BOUND_UPPER && hit.score < eval))) {
        eval = hit.score;
    }
    if (!pv_node && !f.board.in_check() && !f.has_excluded && std::abs(beta) < MATE_BOUND) {
        if (depth <= 6 && eval - 90 * depth + (improving ? 30 : 0) >= beta) {
            return eval;  // reverse futility: far above beta with little depth left
        }
        int score = 0;
        if (allow_null && null_move_prunes(beta, depth, ply, eval, score)) {
            return score;
        }
        if (stopped_) {
            return 0;
        }
    }
    if (pv_node && !hit.has_move && depth >= 4) {
        --depth;  // no move to try first: a shallower search finds one sooner
    }
    bool extend = false;
    if (ply > 0 && depth >= 6 && !f.has_excluded && hit.has_move && hit.depth >= depth - 3 &&
        hit.bound != BOUND_UPPER && std::abs(hit.score) < MATE_BOUND) {
        const int cut = singular_test(beta, depth, ply, hit, extend);
        if (stopped_) {
            return 0;
        }
        if (cut != -INFINITE) {
            return cut;
        }
    }
    return search_moves(alpha, beta, depth, ply, hit, improving, extend);
}

// Singular extension: when every other move falls well short of the table move's score in a
// shallower search, the table move is searched one ply deeper. When even the other moves
// reach beta, the node fails high without the full search (returned; else -INFINITE).
int NodeSearch::singular_test(int beta, int depth, int ply, const TableHit& hit, bool& extend) {
    Frame& f                = frames_[ply];
    const int singular_beta = hit.score - 2 * depth;
    f.has_excluded          = true;
    f.excluded              = fast_move_of(hit.move);
    const int score = negamax(singular_beta - 1, singular_beta, (depth - 1) / 2, ply, false);
    f.has_excluded  = false;
    if (score < singular_beta) {
        extend = true;
        return -INFINITE;
    }
    return singular_beta >= beta ? singular_beta : -INFINITE;
}

// Null move: when passing still leaves the side above beta after a reduced search, a real
// move will too. Not in check and not with pawns alone, where passing can be the best move.
bool NodeSearch::null_move_prunes(int beta, int depth, int ply, int eval, int& score) {
    if (depth < 2 || eval < beta || !has_pieces(frames_[ply].board)) {
        return false;
    }
    const int r = 3 + depth / 4 + std::min((eval - beta) / 200, 2);
    enter_child(ply, NO_FAST_MOVE);
    score = -negamax(-beta, -beta + 1, depth - 1 - r, ply + 1, false);
    if (stopped_ || score < beta) {
        return false;
    }
    if (score >= MATE_BOUND) {
        score = beta;  // a mate found after passing proves nothing
    }
    return true;
}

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
    const int futile      = f.static_eval + 100 + 100 * depth;
    MovePicker picker(f.board, table, f.killers, counter_move(ply), history_);
    FastMove quiets[64];
    int quiet_count = 0, searched = 0, legal = 0, best_score = -INFINITE;
    FastMove best_move = NO_FAST_MOVE;
    // Once quiet moves are pruned, every later one is: the picker is told before it
    // generates them (nothing the test looks at falls while the moves are tried).
    const auto pruning = [&] { return may_prune && searched > 0 && best_score > -MATE_BOUND; };
    const auto quiets_pruned = [&] {
        return pruning() && late_quiet(depth, searched, futile <= alpha, improving);
    };
    for (FastMove move; (move = picker.next()) != NO_FAST_MOVE;) {
        ++legal;
        if ((f.has_excluded && move == f.excluded) || (ply == 0 && !root_move_allowed(move))) {
            continue;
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
        const MoveContext context{searched, tactical, improving, pv_node, refutation};
        const bool extended = extend_table_move && searched == 0 && move == table;
        const int score     = search_child(alpha, beta, depth + (extended ? 1 : 0), ply, context);
        if (stopped_) {
            return 0;
        }
        ++searched;
        if (score > best_score) {
            best_score = score;
            best_move  = move;
            if (score > alpha) {
                alpha = score;
                update_pv(ply, move);
                if (ply == 0) {
                    root_best_     = move;
                    root_has_best_ = true;
                }
                if (score >= beta) {
                    if (!tactical) {
                        reward_quiets(ply, move, quiets, quiet_count, depth);
                    }
                    break;
                }
            }
        }
        if (!tactical && quiet_count < 64) {
            quiets[quiet_count++] = move;
        }
        if (quiets_pruned()) {
            picker.skip_quiets();
        }
    }
    if (legal == 0) {
        return f.board.in_check() ? -MATE_SCORE + ply : 0;
    }
    if (f.has_excluded) {
        return searched == 0 ? alpha_start : best_score;  // not stored: one move was left out
    }
    if (ply == 0 && !root_moves_.empty()) {
        return best_score;  // the best of some root moves only: not the position's result
    }
    const Bound bound = best_score >= beta         ? BOUND_LOWER
                        : best_score > alpha_start ? BOUND_EXACT
                                                   : BOUND_UPPER;
    const Move stored = move_of(best_move);
    table_.store(f.board.key(), ply, best_move != NO_FAST_MOVE ? &stored : nullptr, best_score,
                 depth, bound);
    return best_score;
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
