// The node search: principal variation search with the table, mate-distance pruning, the
// draws by rule, check and singular extensions, reverse futility and the null move before
// any move is tried; the move loop (move_loop.cpp) and the capture search (quiescence.cpp)
// below it.
#include "strong/search/node_search.h"

#include "strong/board/board_link.h"
#include "strong/search/move_picker.h"
#include "strong/search/search_params.h"

#include <algorithm>

namespace full {

namespace {

constexpr int POLL_INTERVAL = 2048;  // nodes between looks at the clock and the stop flag

bool has_legal_move(const Board& board) {
    FastMoveList list;
    generate(board, GenKind::ALL, list);
    return list.count > 0;
}

bool has_pieces(const Board& board) {
    const int side = board.side();
    return (board.pieces(side) & ~board.pieces(side, PAWN) & ~board.pieces(side, KING)) != 0;
}

// Whether the table's result, searched at least `depth` deep, settles the node.
bool table_cuts(const TableHit& hit, int depth, int alpha, int beta) {
    return hit.found && hit.depth >= depth &&
           (hit.bound == BOUND_EXACT || (hit.bound == BOUND_LOWER && hit.score >= beta) ||
            (hit.bound == BOUND_UPPER && hit.score <= alpha));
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
        if (second_stop_ != nullptr && second_stop_->load(std::memory_order_relaxed)) {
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
    seldepth_         = 0;
    root_start_nodes_ = nodes();
    root_best_nodes_  = 0;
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
    if (!pv_node && !f.has_excluded && table_cuts(hit, depth, alpha, beta)) {
        return hit.score;
    }
    f.static_eval = f.board.in_check() ? -INFINITE : static_eval(ply);
    const bool improving =
        !f.board.in_check() && ply >= 2 && f.static_eval > frames_[ply - 2].static_eval;
    int score = 0;
    if (!pv_node && prunes_before_moves(beta, depth, ply, hit, improving, allow_null, score)) {
        return score;
    }
    if (stopped_) {
        return 0;
    }
    if (pv_node && !hit.has_move && depth >= 4) {
        --depth;  // no move to try first: a shallower search finds one sooner
    }
    bool extend = false;
    if (ply > 0 && depth >= param(Param::SE_DEPTH) && !f.has_excluded && hit.has_move &&
        hit.depth >= depth - 3 && hit.bound != BOUND_UPPER && std::abs(hit.score) < MATE_BOUND &&
        std::abs(beta) < MATE_BOUND) {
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

// Before any move, out of check: reverse futility (far above beta with little depth left)
// and the null move, on the table's score where its bound says it is the better guess.
[[gnu::always_inline]] inline bool NodeSearch::prunes_before_moves(int beta, int depth, int ply,
                                                                   const TableHit& hit,
                                                                   bool improving, bool allow_null,
                                                                   int& score) {
    const Frame& f = frames_[ply];
    if (f.board.in_check() || f.has_excluded || std::abs(beta) >= MATE_BOUND) {
        return false;
    }
    int eval = f.static_eval;
    if (hit.found && std::abs(hit.score) < MATE_BOUND &&
        (hit.bound == BOUND_EXACT || (hit.bound == BOUND_LOWER && hit.score > eval) ||
         (hit.bound == BOUND_UPPER && hit.score < eval))) {
        eval = hit.score;
    }
    if (depth <= param(Param::RFP_DEPTH) &&
        eval - param(Param::RFP_MARGIN) * depth + (improving ? param(Param::RFP_IMPROVING) : 0) >=
            beta) {
        score = eval;
        return true;
    }
    return allow_null && null_move_prunes(beta, depth, ply, eval, score);
}

// Singular extension: when every other move falls well short of the table move's score in a
// shallower search, the table move is searched one ply deeper. When even the other moves
// reach beta, the node fails high without the full search (returned; else -INFINITE).
int NodeSearch::singular_test(int beta, int depth, int ply, const TableHit& hit, bool& extend) {
    Frame& f                = frames_[ply];
    const int singular_beta = hit.score - param(Param::SE_MARGIN) * depth;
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
    const int r = param(Param::NMP_BASE) + depth / param(Param::NMP_DEPTH_DIVISOR) +
                  std::min((eval - beta) / param(Param::NMP_EVAL_DIVISOR), 2);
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

}  // namespace full
