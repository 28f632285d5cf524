// The full search's driver: iterative deepening with aspiration windows around the last
// score, the time and node limits, and the result (always a legal move when one exists).
#include "search/full/full_search.h"

#include "search/full/bitboard/movegen.h"
#include "search/full/board_link.h"
#include "search/full/node_search.h"
#include "search/full/thread_pool.h"

#include <algorithm>

using full::INFINITE;
using full::MATE_BOUND;
using full::MATE_SCORE;

namespace {

// Shallower iterations run with the full window. From this depth on, the previous iteration's
// score is the centre and the margin starts at 25 on each side.
constexpr int ASPIRATION_DEPTH  = 5;
constexpr int ASPIRATION_WINDOW = 25;

// Turns a mate score into full moves, positive when the side to move mates and negative when it is
// mated, 0 for ordinary scores. MATE_SCORE - 3 gives (3 + 1) / 2 = 2, and -MATE_SCORE + 4 gives -4
// / 2 = -2.
int mate_moves_of(int score) {
    if (score > MATE_BOUND) {
        return (MATE_SCORE - score + 1) / 2;
    }
    if (score < -MATE_BOUND) {
        return -(MATE_SCORE + score) / 2;
    }
    return 0;
}

FullIteration iteration_of(const full::NodeSearch& search, int depth, int score, const Move& best,
                           int64_t helper_nodes) {
    FullIteration it;
    it.depth      = depth;
    it.seldepth   = std::max(search.seldepth(), depth);
    it.score_cp   = score;
    it.mate_moves = mate_moves_of(score);
    it.nodes      = search.nodes() + helper_nodes;
    it.elapsed_ms = search.elapsed_ms();
    it.pv         = search.principal_variation();
    if (it.pv.empty() || !same_move(it.pv.front(), best)) {
        it.pv.assign(1, best);  // a line cut short by the table still starts with the move
    }
    return it;
}

// One iteration with a window around `previous`, widened on each side that fails.
int search_with_window(full::NodeSearch& search, int depth, int previous) {
    if (depth < ASPIRATION_DEPTH) {
        return search.search_root(depth, -INFINITE, INFINITE);
    }
    int delta = ASPIRATION_WINDOW;
    int alpha = std::max(previous - delta, -INFINITE);
    int beta  = std::min(previous + delta, INFINITE);
    for (;;) {
        const int score = search.search_root(depth, alpha, beta);
        // Tested before the bounds, since the score of a cut-short search must not move the window
        // or start another pass.
        if (search.aborted()) {
            return score;
        }
        if (score <= alpha) {
            // Failing low also pulls beta down to the middle of the old window. With a previous
            // score of 40 the window is 15 to 65; a score of 10 makes it -15 to 40, and the next
            // margin is 50.
            beta  = (alpha + beta) / 2;
            alpha = std::max(score - delta, -INFINITE);
        } else if (score >= beta) {
            beta = std::min(score + delta, INFINITE);
        } else {
            return score;
        }
        delta += delta;
        // The margin doubles from 25 with each failure, so the sixth brings it to 1600 and opens
        // both sides fully.
        if (delta > 1000) {
            alpha = -INFINITE;
            beta  = INFINITE;
        }
    }
}

// A position the search's board cannot take (no king, a pawn on the last rank): the first
// legal move of the engine's generator, not searched.
FullSearchResult fallback_result(const Position& root) {
    FullSearchResult result;
    MoveList moves;
    full::legal_moves(root, moves, full::in_check(root));
    // Without a legal move, has_move is left as it was and best must not be played.
    if (moves.count > 0) {
        result.has_move = true;
        result.best     = moves.moves[0];
        result.last.pv.assign(1, result.best);
    }
    return result;
}

}  // namespace

FullSearch::FullSearch(int table_mb)
    : table_(table_mb), pool_(std::make_unique<full::ThreadPool>()) {}

FullSearch::~FullSearch() = default;

uint64_t FullSearch::key_of(const Position& pos) {
    return full::position_key_of(pos);
}

int FullSearch::resize_mb(int megabytes) {
    return table_.resize_mb(megabytes);
}

void FullSearch::clear() {
    table_.clear();
    history_.clear();
    pool_->clear_histories();
}

void FullSearch::set_threads(int threads) {
    // The count includes the calling thread, so one thread means no helpers.
    threads_ = std::clamp(threads, 1, MAX_THREADS);
    pool_->set_helpers(threads_ - 1);
}

FullSearchResult FullSearch::search(const Position& root,
                                    const std::vector<uint64_t>& earlier_game_keys,
                                    const FullSearchLimits& limits, int style,
                                    const std::atomic<bool>* stop,
                                    const std::function<void(const FullIteration&)>& on_iteration) {
    // Taken before the set-up, so that board loading and move generation count towards the elapsed
    // time.
    const auto start = full::SteadyClock::now();
    FullSearchResult result;
    full::Board board;
    if (!board.set_position(root)) {
        return fallback_result(root);
    }
    full::FastMoveList moves;
    full::generate(board, full::GenKind::ALL, moves);
    if (moves.count == 0) {
        return result;
    }
    // Any legal move is stored before searching, so a stop during the very first iteration still
    // leaves something to play.
    result.has_move = true;
    result.best     = full::move_of(moves.moves[0].move);
    table_.new_search();
    // The engine is taken to be the side to move at the root.
    const full::EvalStyle style_weights = full::style_weights(style, root.side_to_move & 1);
    auto search = std::make_unique<full::NodeSearch>(table_, history_, weights_, style_weights,
                                                     limits, stop, start);
    search->set_root(board, earlier_game_keys);
    // Declared after the board and the search, so it is destroyed before them on every way out of
    // the function. The helpers get the same window routine as the main loop.
    const full::HelperRun helpers(*pool_, {table_, weights_, style_weights, board,
                                           earlier_game_keys, start, search_with_window});

    const int max_depth = limits.max_depth > 0 ? std::min(limits.max_depth, MAX_DEPTH) : MAX_DEPTH;
    // The starting 0 is never used as a window centre: by ASPIRATION_DEPTH it has been replaced by
    // the score of the iteration before.
    int previous        = 0;
    bool completed_any  = false;
    for (int depth = 1; depth <= max_depth; ++depth) {
        const int score = search_with_window(*search, depth, previous);
        if (search->aborted()) {
            // A root move only becomes the best one by beating the earlier best within the
            // window, so a move found by a cut-short iteration is kept.
            if (search->has_root_best()) {
                result.best = search->root_best();
            }
            break;
        }
        completed_any = true;
        previous      = score;
        if (search->has_root_best()) {
            result.best = search->root_best();
        }
        // Stored in the result before the callback and the stop tests, so the last finished
        // iteration is what the caller gets back.
        const FullIteration& it = result.last =
            iteration_of(*search, depth, score, result.best, pool_->nodes());
        if (on_iteration) {
            on_iteration(it);
        }
        // These early stops apply only under a soft time limit; without one the loop runs on to
        // max_depth or an abort.
        const bool single_reply = moves.count == 1 && limits.soft_ms > 0;
        const bool soft_spent   = limits.soft_ms > 0 && it.elapsed_ms >= limits.soft_ms;
        // A mate must be confirmed some plies beyond its own length: mate in 3 is settled from
        // depth 2 * 3 + 4 = 10.
        const bool mate_settled = it.mate_moves != 0 && depth >= 2 * std::abs(it.mate_moves) + 4;
        if (single_reply || soft_spent || (mate_settled && limits.soft_ms > 0)) {
            break;
        }
    }
    // No iteration finished, so the node count, time and a one-move line are filled in here.
    if (!completed_any) {
        result.last.nodes      = search->nodes() + pool_->nodes();
        result.last.elapsed_ms = search->elapsed_ms();
        result.last.pv.assign(1, result.best);
    }
    return result;
}
