// The full search's driver: iterative deepening with aspiration windows around the last
// score, the time and node limits, and the result (always a legal move when one exists).
#include "strong/search/full_search.h"

#include "strong/board/board_link.h"
#include "strong/board/movegen.h"
#include "strong/nnue/network.h"
#include "strong/search/node_search.h"
#include "strong/threads/thread_pool.h"

#include <algorithm>

using full::INFINITE;
using full::MATE_BOUND;
using full::MATE_SCORE;

namespace {

constexpr int ASPIRATION_DEPTH  = 5;
constexpr int ASPIRATION_WINDOW = 25;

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
                           int64_t helper_nodes = 0) {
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
        if (search.aborted()) {
            return score;
        }
        if (score <= alpha) {
            beta  = (alpha + beta) / 2;
            alpha = std::max(score - delta, -INFINITE);
        } else if (score >= beta) {
            beta = std::min(score + delta, INFINITE);
        } else {
            return score;
        }
        delta += delta;
        if (delta > 1000) {
            alpha = -INFINITE;
            beta  = INFINITE;
        }
    }
}

// The legal moves of `moves` that `wanted` names, in the order of `wanted`; empty when it
// names none (every move is then searched).
std::vector<Move> root_moves_within(const std::vector<Move>& moves,
                                    const std::vector<Move>& wanted) {
    std::vector<Move> within;
    for (const Move& move : wanted) {
        for (const Move& legal : moves) {
            if (same_move(legal, move) &&
                std::none_of(within.begin(), within.end(),
                             [&move](const Move& m) { return same_move(m, move); })) {
                within.push_back(legal);
            }
        }
    }
    return within;
}

// The root moves of `allowed` (all of `moves` when it is empty) other than `excluded`.
std::vector<Move> without(const std::vector<Move>& allowed, const std::vector<Move>& moves,
                          const std::vector<Move>& excluded) {
    std::vector<Move> rest;
    for (const Move& move : allowed.empty() ? moves : allowed) {
        if (std::none_of(excluded.begin(), excluded.end(),
                         [&move](const Move& m) { return same_move(m, move); })) {
            rest.push_back(move);
        }
    }
    return rest;
}

// The legal moves of the search's board as move records, in generation order.
std::vector<Move> legal_moves_of(const full::Board& board) {
    full::FastMoveList list;
    full::generate(board, full::GenKind::ALL, list);
    std::vector<Move> moves;
    for (int i = 0; i < list.count; ++i) {
        moves.push_back(full::move_of(list.moves[i].move));
    }
    return moves;
}

// The root's legal moves and those of them the search may play (empty for all).
struct RootSet {
    const std::vector<Move>& moves;
    const std::vector<Move>& allowed;
};

// One iteration at `depth` for each of the `previous.size()` lines: the best root move, then
// the best of the others, and so on, each around its own previous score. Empty when the
// search was cut short; `best` then takes the first line's move if it found one (a root move
// only becomes the best one by beating the earlier best within the window).
std::vector<FullIteration> search_lines(full::NodeSearch& search, int depth, const RootSet& root,
                                        std::vector<int>& previous, Move& best) {
    std::vector<FullIteration> lines;
    std::vector<Move> excluded;
    for (std::size_t line = 0; line < previous.size(); ++line) {
        search.set_root_moves(line == 0 ? root.allowed
                                        : without(root.allowed, root.moves, excluded));
        const int score = search_with_window(search, depth, previous[line]);
        if (search.aborted()) {
            if (line == 0 && search.has_root_best()) {
                best = search.root_best();
            }
            return {};
        }
        previous[line] = score;
        lines.push_back(iteration_of(search, depth, score, search.root_best()));
        excluded.push_back(search.root_best());
    }
    return lines;
}

// A position the search's board cannot take (no king, a pawn on the last rank): the first
// legal move of the engine's generator (of `wanted` when it names one), not searched.
FullSearchResult fallback_result(const Position& root, const std::vector<Move>& wanted) {
    FullSearchResult result;
    MoveList list;
    full::legal_moves(root, list, full::in_check(root));
    if (list.count > 0) {
        const std::vector<Move> moves(list.moves, list.moves + list.count);
        const std::vector<Move> allowed = root_moves_within(moves, wanted);
        result.has_move                 = true;
        result.best                     = allowed.empty() ? moves.front() : allowed.front();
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
    threads_ = std::clamp(threads, 1, MAX_THREADS);
    pool_->set_helpers(threads_ - 1);
}

FullSearchResult FullSearch::search(const Position& root,
                                    const std::vector<uint64_t>& earlier_game_keys,
                                    const FullSearchLimits& limits, int style,
                                    const std::atomic<bool>* stop,
                                    const std::function<void(const FullIteration&)>& on_iteration) {
    const auto start = full::SteadyClock::now();
    FullSearchResult result;
    full::Board board;
    if (!board.set_position(root)) {
        return fallback_result(root, limits.root_moves);
    }
    const std::vector<Move> moves   = legal_moves_of(board);
    const std::vector<Move> allowed = root_moves_within(moves, limits.root_moves);
    if (moves.empty()) {
        return result;
    }
    result.has_move = true;
    result.best     = allowed.empty() ? moves.front() : allowed.front();
    table_.new_search();
    full::EvalStyle style_weights = full::style_weights(style, root.side_to_move & 1);
    style_weights.network         = limits.network && !custom_weights_ && full::network_ready();
    auto search = std::make_unique<full::NodeSearch>(table_, history_, weights_, style_weights,
                                                     limits, stop, start);
    search->set_root(board, earlier_game_keys);
    search->set_node_limit(0);  // the first iteration always completes
    const full::HelperRun helpers(*pool_, {table_, weights_, style_weights, board,
                                           earlier_game_keys, start, search_with_window});

    const int root_count = static_cast<int>(allowed.empty() ? moves.size() : allowed.size());
    const int line_count = std::clamp(limits.lines, 1, root_count);
    const int max_depth  = limits.max_depth > 0 ? std::min(limits.max_depth, MAX_DEPTH) : MAX_DEPTH;
    std::vector<int> previous(static_cast<std::size_t>(line_count), 0);
    bool completed_any = false;
    for (int depth = 1; depth <= max_depth; ++depth) {
        std::vector<FullIteration> lines =
            search_lines(*search, depth, RootSet{moves, allowed}, previous, result.best);
        if (search->aborted()) {
            break;
        }
        search->set_node_limit(limits.max_nodes);
        completed_any = true;
        for (FullIteration& line : lines) {
            line.nodes += pool_->nodes();  // the helpers' nodes count as the search's
        }
        std::stable_sort(
            lines.begin(), lines.end(),
            [](const FullIteration& a, const FullIteration& b) { return a.score_cp > b.score_cp; });
        for (std::size_t i = 0; i < lines.size(); ++i) {
            lines[i].line = static_cast<int>(i) + 1;
            if (on_iteration) {
                on_iteration(lines[i]);
            }
        }
        result.best             = lines.front().pv.front();
        const FullIteration& it = result.last = lines.front();
        const bool single_reply               = root_count == 1 && limits.soft_ms > 0;
        const bool soft_spent   = limits.soft_ms > 0 && it.elapsed_ms >= limits.soft_ms;
        const bool mate_settled = it.mate_moves != 0 && depth >= 2 * std::abs(it.mate_moves) + 4;
        const bool stopped      = stop != nullptr && stop->load();  // by a listener, say
        if (stopped || single_reply || soft_spent || (mate_settled && limits.soft_ms > 0)) {
            break;
        }
    }
    if (!completed_any) {
        result.last.nodes      = search->nodes() + pool_->nodes();
        result.last.elapsed_ms = search->elapsed_ms();
        result.last.pv.assign(1, result.best);
    }
    return result;
}
