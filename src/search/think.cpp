// The search driver: one fixed-depth search, or iterative deepening under a time allotment
// or a node budget; the tied best root moves of the last iteration make the result.
#include "search/think.h"

#include "board/make_move.h"
#include "board/move_generation.h"
#include "core/int_range.h"
#include "search/alpha_beta.h"
#include "search/evaluation.h"
#include "search/search_clock.h"
#include "search/search_state.h"

#include <algorithm>
#include <cstring>

namespace {

// A mate found within the iteration's depth d scores at least 2000000001 - d.
constexpr int32_t MATE_THRESHOLD_BASE = 2000000001;

// Depth of a search: never below 1, never above the deepest iteration there is.
int bounded_depth(int64_t depth) {
    return static_cast<int>(std::clamp<int64_t>(depth, 1, MAX_DEPTH_LIMIT));
}

// One search: the position, the listener, and what the last iteration left.
struct Driver {
    const Position& pos;
    const IterationListener& listener;
    SearchResult result{};
    bool first_iteration = true;
};

// The best moves of the root from `moves`: those scoring the best score there.
void adopt_moves(const MoveList& moves, int32_t score) {
    search_state.best_root_moves = moves;
    search_state.best_score      = score;
}

// A first iteration cut short keeps the root moves searched to the end before the cut.
void adopt_completed_moves() {
    const MoveList& done = search_state.completed_root_moves;
    int32_t best         = -ILLEGAL_SCORE;
    for (int i = 0; i < done.count; ++i) {
        best = std::max(best, done.moves[i].score);
    }
    adopt_moves(done, best);
}

// Runs one iteration at `depth` and adopts its moves when it completed (or, cut short in the
// first iteration, the moves it completed).
void iterate(Driver& driver, int depth) {
    SearchState& s               = search_state;
    s.node_count                 = 0;
    s.max_ply_reached            = 0;
    s.completed_root_moves.count = 0;
    const int32_t score          = search_node(depth, 1, driver.pos, -SCORE_LIMIT, SCORE_LIMIT);
    if (!budget_fired()) {
        adopt_moves(s.root_moves, score);
    } else if (driver.first_iteration) {
        adopt_completed_moves();
    }
    driver.first_iteration = false;
}

// The principal variation: the best root move, then the per-ply best moves as long as each
// is legal where it stands.
std::vector<Move> principal_variation(const Position& root, const Move& first, int depth) {
    std::vector<Move> line;
    Position pos = root;
    Move move    = first;
    for (int ply = 1; ply <= depth + 1 && ply <= MAX_PLY; ++ply) {
        MoveList legal;
        generate_moves(pos, legal, -1, 0, 0, 0);
        const Move* found = nullptr;
        for (int i = 0; i < legal.count && found == nullptr; ++i) {
            found = same_move(legal.moves[i], move) ? &legal.moves[i] : nullptr;
        }
        if (found == nullptr) {
            break;
        }
        line.push_back(*found);
        make_move(pos, *found, 0);
        pos.side_to_move = pos.side_to_move ? 0 : 1;
        move             = search_state.ply_best_moves[ply + 1];
    }
    return line;
}

void collect_candidates(MoveList& candidates) {
    candidates.count = 0;
    for (int i = 0; i < search_state.best_root_moves.count; ++i) {
        const Move& move = search_state.best_root_moves.moves[i];
        if (move.score == search_state.best_score) {
            candidates.moves[candidates.count++] = move;
        }
    }
}

// Fills the result from the adopted moves and tells the listener.
void report(Driver& driver, int depth, int32_t elapsed, int32_t time_left) {
    SearchState& s  = search_state;
    SearchResult& r = driver.result;
    collect_candidates(r.candidates);
    r.has_move   = r.candidates.count > 0;
    r.score      = s.best_score;
    r.mate_plies = mate_plies_of(s.best_score);
    r.depth      = depth;
    r.seldepth   = s.max_ply_reached;
    r.nodes      = s.node_count;
    r.time       = elapsed;
    r.time_left  = time_left;
    r.time_cut   = s.time_up == 1;
    r.node_cut   = s.node_limit_hit == 1;
    if (!driver.listener) {
        return;
    }
    IterationInfo info{depth,
                       r.seldepth,
                       r.score,
                       r.mate_plies,
                       centipawns_from_score(r.score),
                       mate_moves_from_score(r.score),
                       r.nodes,
                       elapsed,
                       time_left,
                       r.time_cut,
                       r.node_cut,
                       {}};
    if (r.has_move) {
        info.pv = principal_variation(driver.pos, r.candidates.moves[0], depth);
    }
    driver.listener(info);
}

void start_budgets(int32_t time_up, int32_t node_limit_hit) {
    start_search_clock();
    search_state.time_up         = time_up;
    search_state.node_limit_hit  = node_limit_hit;
    search_state.root_move_known = false;
}

void fixed_depth_search(Driver& driver, EngineSettings& settings) {
    const int depth = bounded_depth(settings.depth_limit);
    start_budgets(-1, -1);
    iterate(driver, depth);
    report(driver, depth, elapsed_centiseconds(), 0);
    settings.engine_moves += 1;
}

void node_budget_deepening(Driver& driver, EngineSettings& settings) {
    int depth = bounded_depth(static_cast<int64_t>(settings.last_depth) - 2);
    start_budgets(-1, 0);
    int32_t mate_threshold = MATE_THRESHOLD_BASE - depth;
    for (;;) {
        iterate(driver, depth);
        const bool mate_found = search_state.best_score >= mate_threshold;
        report(driver, depth, elapsed_centiseconds(), 0);
        if (mate_found || depth + 1 > MAX_DEPTH_LIMIT || budget_fired()) {
            break;
        }
        ++depth;
        --mate_threshold;
    }
    settings.engine_moves += 1;
    settings.last_depth = depth;
}

void timed_deepening(Driver& driver, EngineSettings& settings, int mode, const ThinkTime* time) {
    SearchState& s = search_state;
    ThinkClock level;
    level.mode                  = mode;
    const ThinkTime level_limit = time == nullptr ? think_time(level, driver.pos, settings) : *time;
    s.allotment                 = level_limit.allotment;
    s.time_budget               = level_limit.budget;
    int64_t first = std::max<int64_t>(static_cast<int64_t>(settings.last_depth) - 2, 1);
    first         = std::min<int64_t>(first, settings.depth_limit);
    int depth     = bounded_depth(first);
    start_budgets(0, -1);

    int32_t mate_threshold = MATE_THRESHOLD_BASE - depth;
    for (;;) {
        iterate(driver, depth);
        const bool mate_found = s.best_score >= mate_threshold;
        --mate_threshold;

        const int32_t elapsed = elapsed_centiseconds();
        report(driver, depth, elapsed, clamp_to_int32(static_cast<int64_t>(s.allotment) - elapsed));
        // Another iteration starts only while 8 times the time spent stays within the
        // allotment, and never once the clock has fired.
        const bool out_of_time =
            7 * static_cast<int64_t>(elapsed) > static_cast<int64_t>(s.allotment) - elapsed;
        if (mate_found || depth + 1 > MAX_DEPTH_LIMIT || out_of_time || budget_fired() ||
            s.stop_requested.load()) {
            break;
        }
        const bool may_deepen = depth + 1 <= settings.depth_limit ||
                                settings.level_mode == LEVEL_TIME || mode != THINK_MOVE;
        if (!may_deepen) {
            break;
        }
        ++depth;
    }
    settings.time_used =
        clamp_to_int32(static_cast<int64_t>(settings.time_used) + elapsed_centiseconds());
    settings.engine_moves += 1;
    settings.last_depth = depth;
}

// The best move of ply p + 2 becomes that of ply p: after the engine's move and the
// opponent's reply the search starts two plies further down the same line.
void shift_ply_best_moves() {
    Move* moves = search_state.ply_best_moves;
    for (int ply = 1; ply <= MAX_PLY - 2; ++ply) {
        moves[ply] = moves[ply + 2];
    }
    std::memset(&moves[MAX_PLY - 1], 0, 2 * sizeof(Move));
}

}  // namespace

SearchResult think(const Position& pos, EngineSettings& settings, int mode,
                   const IterationListener& listener, const ThinkTime* time) {
    update_control_period(settings);
    SearchState& s  = search_state;
    s.config        = SearchConfig{settings.quiescence, settings.level_mode, settings.node_limit,
                            settings.emotion};
    s.endgame_kings = compute_endgame_kings(pos);

    Driver driver{pos, listener};
    if (settings.level_mode == LEVEL_NODES && mode == THINK_MOVE) {
        node_budget_deepening(driver, settings);
    } else if ((settings.level_mode == LEVEL_DEPTH && mode == THINK_MOVE) || mode == THINK_XHINT) {
        fixed_depth_search(driver, settings);
    } else {
        timed_deepening(driver, settings, mode, time);
    }
    shift_ply_best_moves();
    s.candidate_moves = driver.result.candidates;
    return driver.result;
}
