// The search chosen for the engine: the designed search through think, or the full search with
// the level settings mapped onto its limits, its iterations converted to the engine's units,
// and the settings counters kept as think keeps them.
#include "game/search_choice.h"

#include "game/command_log.h"
#include "game/game.h"
#include "game/input_reader.h"
#include "protocol/report_format.h"
#include "search/evaluation.h"
#include "search/search_state.h"
#include "search/think.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int FULL_TABLE_MB   = 16;
constexpr int32_t MAX_CP      = 10000;  // keeps every converted score below the mate window
constexpr int HARD_ALLOTMENTS = 3;      // within the designed search's clock, which fires at 4
// The full search starts no iteration past this share of its soft limit.
constexpr int64_t UCI_SOFT_SHARE_PERCENT = 55;
constexpr int64_t UCI_HARD_SOFTS         = 2;

int32_t clamp_to_int32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int32_t engine_score_of(const FullIteration& it) {
    if (it.mate_moves > 0) {
        return MATE_SCORE - (2 * it.mate_moves - 1) - 1;
    }
    if (it.mate_moves < 0) {
        return -(MATE_SCORE - 2 * -it.mate_moves - 1);
    }
    const int64_t cp = std::clamp(it.score_cp, -MAX_CP, MAX_CP);
    return static_cast<int32_t>(cp * SCORE_UNITS_PER_PAWN / 100);
}

// Keys of the game's positions before the search's root, oldest first, from the undo slots
// (one per move played): the full search counts their repetition as a draw.
std::vector<uint64_t> earlier_game_keys() {
    std::vector<uint64_t> keys;
    const int available = std::clamp(game.undo.count, 0, UNDO_SLOTS);
    const int wanted    = std::min(available, 100);
    for (int back = wanted; back >= 1; --back) {
        const int slot = ((game.undo.head - back) % UNDO_SLOTS + UNDO_SLOTS) % UNDO_SLOTS;
        keys.push_back(FullSearch::key_of(game.undo.slots[slot].position));
    }
    return keys;
}

bool timed_search(const EngineSettings& settings, int mode) {
    if (mode == THINK_HINT) {
        return true;
    }
    if (mode == THINK_XHINT) {
        return false;
    }
    return settings.level_mode == LEVEL_TIME || settings.level_mode == LEVEL_TIME_AND_DEPTH;
}

// Whether the search deepens under a budget (the designed search then keeps its last depth).
bool limits_deepen(const EngineSettings& settings, int mode) {
    return mode == THINK_HINT || (mode == THINK_MOVE && settings.level_mode != LEVEL_DEPTH);
}

// The full search under the level settings; the counters updated as think updates them.
SearchResult run_full_search(const Position& pos, EngineSettings& settings, int mode,
                             const IterationListener& listener, const TimeLimits* clock) {
    update_control_period(settings);
    const bool timed = timed_search(settings, mode);
    const int32_t allotment =
        clock != nullptr ? clock->allotment : (timed ? compute_allotment(pos, settings, mode) : 0);
    const auto start       = std::chrono::steady_clock::now();
    int64_t nodes_reported = 0;
    const auto report      = [&](const FullIteration& it) {
        IterationInfo info = iteration_info_of(it, allotment, timed);
        info.nodes         = it.nodes - nodes_reported;  // listeners add the iterations up
        nodes_reported     = it.nodes;
        if (listener) {
            listener(info);
        }
    };
    FullSearchLimits limits = clock != nullptr ? full_search_clock_limits(*clock)
                                               : full_search_limits(settings, mode, allotment);
    if (clock != nullptr && settings.level_mode == LEVEL_TIME_AND_DEPTH) {
        limits.max_depth = std::clamp<int>(settings.depth_limit, 1, MAX_DEPTH_LIMIT);
    }
    if (limits.max_depth == 0) {
        limits.max_depth = MAX_DEPTH_LIMIT;  // the deepest iteration any front end is shown
    }
    const FullSearchResult found = full_search_engine().search(
        pos, earlier_game_keys(), limits, settings.emotion, &search_state.stop_requested, report);
    const auto elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
    const IterationInfo last = iteration_info_of(found.last, allotment, timed);
    SearchResult result{};
    result.has_move = found.has_move;
    if (found.has_move) {
        result.candidates.moves[0] = found.best;
        result.candidates.count    = 1;
    }
    result.score      = last.score;
    result.mate_plies = last.mate_plies;
    result.depth      = last.depth;
    result.seldepth   = last.seldepth;
    result.nodes      = found.last.nodes;
    result.time       = clamp_to_int32(elapsed_ms / 10);
    result.time_left  = timed ? clamp_to_int32(int64_t{allotment} - result.time) : 0;
    result.time_cut   = search_state.stop_requested.load();
    settings.engine_moves += 1;  // hints count, as with the designed search
    if (timed) {
        settings.time_used = clamp_to_int32(int64_t{settings.time_used} + result.time);
    }
    if (limits_deepen(settings, mode)) {
        settings.last_depth = std::max(1, result.depth);
    }
    return result;
}

}  // namespace

FullSearchLimits full_search_limits(const EngineSettings& settings, int mode, int32_t allotment) {
    FullSearchLimits limits;
    const int depth = std::clamp<int>(settings.depth_limit, 1, MAX_DEPTH_LIMIT);
    if (mode == THINK_XHINT || (mode == THINK_MOVE && settings.level_mode == LEVEL_DEPTH)) {
        limits.max_depth = depth;
        return limits;
    }
    if (mode == THINK_MOVE && settings.level_mode == LEVEL_NODES) {
        limits.max_nodes = std::max<int64_t>(settings.node_limit, 1);
        return limits;
    }
    // A timed search. At the console and under XBoard the allotment is the move's share of the
    // clock: no new iteration starts past about half of it, and the search stops outright where
    // the designed search's clock would fire. The UCI layer states its clock in the designed
    // search's terms instead (no new iteration past an eighth of the allotment); its watchdog
    // keeps the hard limit of a move time.
    const int64_t allotment_ms = int64_t{allotment} * 10;
    if (flags.protocol == ProtocolMode::UCI) {
        limits.soft_ms = std::max<int64_t>(allotment_ms * 100 / (8 * UCI_SOFT_SHARE_PERCENT), 1);
        // An iteration that runs on is cut well before the layer's hard limit: matches at 40
        // moves a minute lost on time when iterations ran to it.
        limits.hard_ms = limits.soft_ms * UCI_HARD_SOFTS;
    } else {
        limits.soft_ms = std::max<int64_t>(allotment_ms, 1);
        limits.hard_ms = std::max<int64_t>(allotment_ms * HARD_ALLOTMENTS, 1);
    }
    if (mode == THINK_MOVE && settings.level_mode == LEVEL_TIME_AND_DEPTH) {
        limits.max_depth = depth;
    }
    return limits;
}

FullSearchLimits full_search_clock_limits(const TimeLimits& clock) {
    FullSearchLimits limits;
    if (clock.budget < 0) {
        return limits;  // a clock that never fires: the search runs until it is stopped
    }
    limits.soft_ms = std::max<int64_t>(int64_t{clock.allotment} * 10, 1);
    limits.hard_ms = std::clamp<int64_t>(int64_t{clock.budget} * 10, 1, 2 * limits.soft_ms);
    return limits;
}

IterationInfo iteration_info_of(const FullIteration& it, int32_t allotment, bool timed) {
    IterationInfo info{};
    info.depth      = it.depth;
    info.seldepth   = std::max(it.seldepth, it.depth);
    info.score      = engine_score_of(it);
    info.mate_plies = mate_plies_of(info.score);
    info.nodes      = it.nodes;
    info.elapsed    = clamp_to_int32(it.elapsed_ms / 10);
    info.time_left  = timed ? clamp_to_int32(int64_t{allotment} - info.elapsed) : 0;
    info.pv         = it.pv;
    return info;
}

SearchResult run_selected_search(const Position& pos, EngineSettings& settings, int mode,
                                 const IterationListener& listener, const TimeLimits* limits) {
    if (!flags.full_search) {
        return think(pos, settings, mode, listener, limits);
    }
    return run_full_search(pos, settings, mode, listener, limits);
}

FullSearch& full_search_engine() {
    static FullSearch engine(FULL_TABLE_MB);
    return engine;
}

void resize_full_search_table(int64_t kilobytes) {
    const int64_t megabytes = std::clamp<int64_t>(kilobytes / 1024, 1, 4096);
    full_search_engine().resize_mb(static_cast<int>(megabytes));
}

int searchmode_command(std::FILE* stream) {
    char argument[ARGUMENT_WORD_CHARS + 1];
    if (read_word_argument(stream, argument) != 0) {
        return 0;
    }
    for (char* c = argument; *c != '\0'; ++c) {
        *c = (*c >= 'A' && *c <= 'Z') ? static_cast<char>(*c - 'A' + 'a') : *c;
    }
    if (std::strcmp(argument, "full") == 0) {
        flags.full_search = 1;
    } else if (std::strcmp(argument, "designed") == 0) {
        flags.full_search = 0;
    } else {
        return 0;
    }
    return 1;
}
