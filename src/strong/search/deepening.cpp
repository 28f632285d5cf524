// The full search's iterations: aspiration windows, the lines of one depth, the limits that
// end the deepening.
#include "strong/search/deepening.h"

#include "strong/board/board_link.h"
#include "strong/board/movegen.h"
#include "strong/search/search_params.h"
#include "strong/time/time_manager.h"

#include <algorithm>

namespace full {

namespace {

constexpr double NEUTRAL_SHARE = 0.6;  // a best move's share of the nodes that scales nothing

int mate_moves_of(int score) {
    if (score > MATE_BOUND) {
        return (MATE_SCORE - score + 1) / 2;
    }
    if (score < -MATE_BOUND) {
        return -(MATE_SCORE + score) / 2;
    }
    return 0;
}

FullIteration iteration_of(const NodeSearch& search, int depth, int score, const Move& best,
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

// One iteration at `depth` for each of the `previous.size()` lines: the best root move, then
// the best of the others, and so on, each around its own previous score. Empty when the
// search was cut short; `best` then takes the first line's move if it found one (a root move
// only becomes the best one by beating the earlier best within the window).
std::vector<FullIteration> search_lines(NodeSearch& search, int depth, const RootSet& root,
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

// The lines of a completed iteration, best first and numbered, with the helpers' nodes
// counted as the search's, each to the listener.
void report_lines(std::vector<FullIteration>& lines, const Deepening& run) {
    const int64_t helper_nodes = run.helper_nodes ? run.helper_nodes() : 0;
    for (FullIteration& line : lines) {
        line.nodes += helper_nodes;
    }
    std::stable_sort(
        lines.begin(), lines.end(),
        [](const FullIteration& a, const FullIteration& b) { return a.score_cp > b.score_cp; });
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i].line = static_cast<int>(i) + 1;
        if (run.on_iteration) {
            run.on_iteration(lines[i]);
        }
    }
}

// Once the main thread is done: the helpers stopped, their nodes counted, and with one line
// the deepest iteration a helper completed as the answer when no iteration of the main
// thread's was as deep (a helper searches one line of the same root moves).
void finish(const NodeSearch& search, bool several_lines, bool completed_any, const Deepening& run,
            FullSearchResult& result) {
    FullIteration deepest;
    const int64_t helper_nodes = run.stop_helpers ? run.stop_helpers(deepest) : 0;
    if (!several_lines && deepest.depth > (completed_any ? result.last.depth : 0)) {
        deepest.nodes      = search.nodes() + helper_nodes;
        deepest.elapsed_ms = search.elapsed_ms();
        deepest.line       = 1;
        if (run.on_iteration) {
            run.on_iteration(deepest);
        }
        result.best = deepest.pv.front();
        result.last = std::move(deepest);
    } else if (!completed_any) {
        result.last.nodes      = search.nodes() + helper_nodes;
        result.last.elapsed_ms = search.elapsed_ms();
        result.last.pv.assign(1, result.best);
    }
}

// Whether the iteration just completed at `depth` is the last one.
bool iteration_ends(const FullIteration& it, int depth, int root_count, const Deepening& run,
                    const TimeManager& time) {
    const FullSearchLimits& limits = run.limits;
    const bool single_reply        = root_count == 1 && limits.soft_ms > 0;
    const bool soft_spent          = time.spent(it.elapsed_ms);
    const bool mate_settled        = it.mate_moves != 0 && depth >= 2 * std::abs(it.mate_moves) + 4;
    const bool stopped             = run.stop != nullptr && run.stop->load();  // by a listener, say
    return stopped || single_reply || soft_spent || (mate_settled && limits.soft_ms > 0);
}

}  // namespace

FullIteration iteration_record(const NodeSearch& search, int depth, int score) {
    return iteration_of(search, depth, score, search.root_best());
}

int search_with_window(NodeSearch& search, int depth, int previous) {
    if (depth < param(Param::ASPIRATION_DEPTH)) {
        return search.search_root(depth, -INFINITE, INFINITE);
    }
    int delta = param(Param::ASPIRATION_WINDOW);
    int alpha = std::max(previous - delta, -INFINITE);
    int beta  = std::min(previous + delta, INFINITE);
    // Around a mate only a mate as near or nearer is looked for, so that mate-distance pruning
    // cuts every line longer than the one found.
    if (previous >= MATE_BOUND) {
        alpha = previous - 1;
    } else if (previous <= -MATE_BOUND) {
        beta = previous + 1;
    }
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

std::vector<Move> legal_moves_of(const Board& board) {
    FastMoveList list;
    generate(board, GenKind::ALL, list);
    std::vector<Move> moves;
    for (int i = 0; i < list.count; ++i) {
        moves.push_back(move_of(list.moves[i].move));
    }
    return moves;
}

FullSearchResult fallback_result(const Position& root, const std::vector<Move>& wanted) {
    FullSearchResult result;
    MoveList list;
    legal_moves(root, list, in_check(root));
    if (list.count > 0) {
        const std::vector<Move> moves(list.moves, list.moves + list.count);
        const std::vector<Move> allowed = root_moves_within(moves, wanted);
        result.has_move                 = true;
        result.best                     = allowed.empty() ? moves.front() : allowed.front();
        result.last.pv.assign(1, result.best);
    }
    return result;
}

void deepen(NodeSearch& search, const RootSet& root, const Deepening& run,
            FullSearchResult& result) {
    const FullSearchLimits& limits = run.limits;
    const auto root_count =
        static_cast<int>(root.allowed.empty() ? root.moves.size() : root.allowed.size());
    const int line_count = std::clamp(limits.lines, 1, root_count);
    const int max_depth  = limits.max_depth > 0 ? std::min(limits.max_depth, MAX_PLY) : MAX_PLY;
    std::vector<int> previous(static_cast<std::size_t>(line_count), 0);
    TimeManager time({limits.soft_ms, limits.hard_ms});
    bool completed_any = false;
    for (int depth = 1; depth <= max_depth; ++depth) {
        std::vector<FullIteration> lines = search_lines(search, depth, root, previous, result.best);
        if (search.aborted()) {
            break;
        }
        if (depth == 1 && max_depth > 1 && run.start_helpers) {
            run.start_helpers();  // a search of one ply ends before they would help
        }
        search.set_node_limit(limits.max_nodes);
        completed_any = true;
        report_lines(lines, run);
        result.best = lines.front().pv.front();
        result.last = lines.front();
        // With several lines the last root search was not the best line's.
        time.iteration_done(result.best, result.last.score_cp,
                            line_count == 1 ? search.root_best_share() : NEUTRAL_SHARE);
        if (iteration_ends(result.last, depth, root_count, run, time)) {
            break;
        }
    }
    finish(search, line_count > 1, completed_any, run, result);
}

}  // namespace full
