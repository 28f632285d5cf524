// The search driver: one fixed-depth search, or iterative deepening under a time allotment
// or a node budget; then the choice among the tied best root moves, played (mode 0) or
// listed as a hint (modes 1 and 2), with the engine's time-control bookkeeping.
#include "search/think.h"

#include "board/game_end.h"
#include "board/make_move.h"
#include "board/move_generation.h"
#include "process_state.h"
#include "records/board_display.h"
#include "records/game_record.h"
#include "search/alpha_beta.h"
#include "search/evaluation.h"
#include "search/search_clock.h"
#include "search/thinking_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A mate found within the iteration's depth d scores at least 2000000001 - d.
constexpr int32_t MATE_THRESHOLD_BASE = 2000000001;

int32_t clamp_to_int32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Depth of a search: never below 1, never above the deepest iteration there is.
int bounded_depth(int64_t depth) {
    return static_cast<int>(std::clamp<int64_t>(depth, 1, MAX_DEPTH_LIMIT));
}

// What one think leaves for the search log.
struct ThinkResult {
    int depth;          // the depth of the (last) search
    int32_t time;       // time of the last thinking line (timed regime)
    int32_t time_left;  // time left of the last thinking line (timed regime)
};

int32_t root_search(int depth) {
    node_count      = 0;
    max_ply_reached = 0;
    return search_node(depth, 1, game_position, -SCORE_LIMIT, SCORE_LIMIT);
}

void adopt_iteration(int32_t score) {
    best_root_moves = root_moves;
    best_score      = score;
}

ThinkResult fixed_depth_search() {
    const int depth = bounded_depth(engine_settings.depth_limit);
    start_search_clock();
    time_up        = -1;
    node_limit_hit = -1;
    adopt_iteration(root_search(depth));
    print_thinking_line(depth, elapsed_centiseconds(), max_ply_reached - depth, 0);
    engine_settings.engine_moves += 1;
    return {depth, 0, 0};
}

ThinkResult node_budget_deepening() {
    int depth      = bounded_depth(static_cast<int64_t>(engine_settings.last_depth) - 2);
    time_up        = -1;
    node_limit_hit = -1;
    start_search_clock();
    int32_t mate_threshold = MATE_THRESHOLD_BASE - depth;
    for (;;) {
        const int32_t score = root_search(depth);
        if (node_limit_hit == -1) {
            node_limit_hit = 0;  // the first iteration is complete: arm the budget
        }
        if (node_limit_hit == 0) {
            adopt_iteration(score);
        }
        const bool mate_found = best_score >= mate_threshold;
        print_thinking_line(depth, elapsed_centiseconds(), max_ply_reached - depth, 0);
        if (mate_found || depth + 1 > MAX_DEPTH_LIMIT || node_limit_hit == 1) {
            break;
        }
        ++depth;
        --mate_threshold;
    }
    engine_settings.engine_moves += 1;
    engine_settings.last_depth = depth;
    return {depth, 0, 0};
}

ThinkResult timed_deepening(int mode) {
    allotment   = compute_allotment(mode);
    time_budget = clamp_to_int32(4 * static_cast<int64_t>(allotment));
    start_search_clock();

    int64_t first = std::max<int64_t>(static_cast<int64_t>(engine_settings.last_depth) - 2, 1);
    first         = std::min<int64_t>(first, engine_settings.depth_limit);
    int depth     = bounded_depth(first);

    time_up                = -1;
    node_limit_hit         = -1;
    int32_t mate_threshold = MATE_THRESHOLD_BASE - depth;
    int32_t elapsed        = 0;
    for (;;) {
        const int32_t score = root_search(depth);
        if (time_up == -1) {
            time_up = 0;  // the first iteration is complete: arm the clock
        }
        if (time_up == 0) {
            adopt_iteration(score);
        }
        const bool mate_found = best_score >= mate_threshold;
        --mate_threshold;

        elapsed = elapsed_centiseconds();
        print_thinking_line(depth, elapsed, max_ply_reached - depth,
                            clamp_to_int32(static_cast<int64_t>(allotment) - elapsed));
        // Another iteration starts only while 8 times the time spent stays within the allotment.
        const bool out_of_time =
            7 * static_cast<int64_t>(elapsed) > static_cast<int64_t>(allotment) - elapsed;
        if (mate_found || depth + 1 > MAX_DEPTH_LIMIT || out_of_time) {
            break;
        }
        const bool may_deepen = depth + 1 <= engine_settings.depth_limit ||
                                engine_settings.level_mode == LEVEL_TIME || mode != THINK_MOVE;
        if (!may_deepen) {
            break;
        }
        ++depth;
    }
    engine_settings.time_used =
        clamp_to_int32(static_cast<int64_t>(engine_settings.time_used) + elapsed_centiseconds());
    engine_settings.engine_moves += 1;
    engine_settings.last_depth = depth;
    return {depth, elapsed, clamp_to_int32(static_cast<int64_t>(allotment) - elapsed)};
}

// The best move of ply p + 2 becomes that of ply p: after the engine's move and the
// opponent's reply the search starts two plies further down the same line.
void shift_ply_best_moves() {
    for (int ply = 1; ply <= MAX_PLY - 2; ++ply) {
        ply_best_moves[ply] = ply_best_moves[ply + 2];
    }
    std::memset(&ply_best_moves[MAX_PLY - 1], 0, 2 * sizeof(Move));
}

void collect_candidates() {
    candidate_moves.count = 0;
    for (int i = 0; i < best_root_moves.count; ++i) {
        if (best_root_moves.moves[i].score == best_score) {
            candidate_moves.moves[candidate_moves.count++] = best_root_moves.moves[i];
        }
    }
}

void print_hint_line() {
    std::fputs("Hint", stdout);
    for (int i = 0; i < candidate_moves.count; ++i) {
        char text[6];
        move_to_text(candidate_moves.moves[i], text);
        std::printf(" %s", text);
    }
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

}  // namespace

int32_t compute_allotment(int mode) {
    if (mode != THINK_MOVE) {
        return 100;
    }
    const EngineSettings& s = engine_settings;
    const int64_t material  = std::min(game_position.white_material, game_position.black_material);
    const int64_t divisor_m = material + 8;
    const auto divide       = [](int64_t numerator, int64_t divisor) -> int64_t {
        // A damaged settings line can make the divisor 0; such a think gets no time.
        return divisor == 0 ? 0 : numerator / divisor;
    };
    int64_t result = 0;
    if (s.control_period == 0) {
        if (s.increment == 0) {
            result = divide(static_cast<int64_t>(s.base_time) - s.time_used, divisor_m);
        } else {
            const int64_t remaining = static_cast<int64_t>(s.base_time) +
                                      static_cast<int64_t>(s.increment) * s.engine_moves -
                                      s.time_used;
            result = std::min(divide(remaining, divisor_m) + s.increment, remaining / 4);
        }
    } else {
        const int64_t remaining =
            static_cast<int64_t>(s.base_time) * s.control_period - s.time_used;
        const int64_t moves_left =
            static_cast<int64_t>(s.moves_per_control) * s.control_period - s.engine_moves + 4;
        result = divide(remaining, std::min(moves_left, divisor_m));
    }
    return clamp_to_int32(result);
}

void play_engine_move(const Move& move) {
    make_move(game_position, move, 0);
    char text[6];
    move_to_text(move, text);
    std::printf("move %s\n", text);
    std::fflush(stdout);
    append_game_text(game_move_text, text);
}

void think(int mode) {
    {
        MoveList any;
        generate_moves(game_position, any, -1, 1, 0, 0);
        if (any.count == 0) {
            announce_mate_or_stalemate();
            return;
        }
    }

    EngineSettings& s = engine_settings;
    if (s.control_period != 0 && s.engine_moves > 0 && s.moves_per_control != 0) {
        s.control_period =
            clamp_to_int32(static_cast<int64_t>(s.engine_moves) / s.moves_per_control + 1);
    }
    endgame_kings = compute_endgame_kings(game_position);
    print_thinking_header();

    ThinkResult result{};
    if (s.level_mode == LEVEL_NODES && mode == THINK_MOVE) {
        result = node_budget_deepening();
    } else if ((s.level_mode == LEVEL_DEPTH && mode == THINK_MOVE) || mode == THINK_XHINT) {
        result = fixed_depth_search();
    } else {
        result = timed_deepening(mode);
    }

    shift_ply_best_moves();
    print_thinking_end();
    collect_candidates();

    if (mode != THINK_MOVE) {
        print_hint_line();
        return;
    }
    if (candidate_moves.count == 0) {
        // Only a set-up position whose side not to move is in check gets here: the root
        // itself is illegal and no move can be chosen.
        return;
    }
    const int draw    = random_next(random_generator);
    const Move chosen = candidate_moves.moves[draw % candidate_moves.count];
    play_engine_move(chosen);
    write_game_record();
    show_board();
    const int extension = max_ply_reached - result.depth;
    if (s.level_mode == LEVEL_DEPTH) {
        write_search_log_line(result.depth, extension, elapsed_centiseconds(), 0);
    } else {
        write_search_log_line(result.depth, extension, result.time, result.time_left);
    }
    game_position.side_to_move = game_position.side_to_move ? 0 : 1;
    test_game_end();
}
