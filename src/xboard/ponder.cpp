// The ponder: the expected reply from the engine's last line, a search of the position after
// it under the ponder's input rules and timer, and its result offered to the engine's next
// move when the reply came (or when the search ended by itself, complete).
#include "xboard/ponder.h"

#include "board/legal_move.h"
#include "board/make_move.h"
#include "board/outcome.h"
#include "core/int_range.h"
#include "game/engine_move.h"
#include "game/game.h"
#include "game/ponder_reply.h"
#include "game/search_choice.h"
#include "game/search_input.h"
#include "search/engine_search.h"
#include "search/search_state.h"
#include "xboard/ponder_watch.h"

#include <atomic>
#include <chrono>

namespace {

bool pondering_on = false;

int64_t ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

bool engine_waits_for_opponent() {
    const int32_t colour = game.settings.engine_colour;
    const int32_t mover  = game.position.side_to_move == WHITE ? ENGINE_WHITE : ENGINE_BLACK;
    return colour != ENGINE_NONE && colour != mover;
}

bool level_timed() {
    return game.settings.level_mode == LEVEL_TIME ||
           game.settings.level_mode == LEVEL_TIME_AND_DEPTH;
}

bool ponder_possible() {
    return pondering_on && xboard_protocol() && search_input_connected() && !flags.analyzing &&
           !flags.force_mode && !flags.quit_requested && !input_waiting() && level_timed() &&
           engine_waits_for_opponent() && game_outcome(game.position) == GameOutcome::ONGOING;
}

// The expected reply as a legal move of the game position, and the position it leads to
// (the game must go on there); false otherwise.
bool reply_to_ponder(Move& reply, Position& reached) {
    Move expected{};
    if (!expected_reply(expected)) {
        return false;
    }
    char text[6];
    move_to_text(expected, text);
    if (!legal_move_from_text(game.position, text, reply)) {
        return false;
    }
    reached = game.position;
    make_move(reached, reply, 0);
    reached.side_to_move = static_cast<uint8_t>(reached.side_to_move ^ 1);
    return game_outcome(reached) == GameOutcome::ONGOING;
}

// What one ponder keeps while it searches.
struct PonderRun {
    std::atomic<int> iterations{0};
    std::vector<Move> line;
    IterationInfo last{};          // the best line's latest iteration
    bool shown_after_hit = false;  // an iteration was shown since the hit
};

// Offers the ponder's move for the reply the engine pondered on.
void offer_ponder_result(const Position& reached, const SearchResult& result, int32_t last_depth,
                         const PonderRun& run, std::chrono::steady_clock::time_point started) {
    ReadyReply ready;
    ready.result      = result;
    ready.used_centis = static_cast<int32_t>(ms_since_ponder_hit() / 10);
    ready.last_depth  = last_depth;
    ready.line        = run.line;
    // A search that ended at the hit (or before it) still shows the line of its move.
    if (!run.shown_after_hit && run.iterations.load() > 0) {
        ready.unshown          = run.last;
        ready.unshown->elapsed = clamp_to_int32(ms_since(started) / 10);  // the time searched
    }
    offer_ready_reply(reached, ready);
}

}  // namespace

int hard_command(std::FILE*) {
    pondering_on = true;
    return 1;
}

int easy_command(std::FILE*) {
    pondering_on = false;
    return 1;
}

void reset_pondering() {
    pondering_on = false;
}

void ponder_if_asked() {
    Move reply{};
    Position reached;
    if (!ponder_possible() || !reply_to_ponder(reply, reached)) {
        return;
    }
    // A copy of the settings: the ponder is no move of the game until its hit.
    EngineSettings settings = game.settings;
    update_control_period(settings);
    const EngineSettings timing = settings;
    ThinkClock endless;
    endless.kind         = ClockKind::ENDLESS;
    const ThinkTime time = think_time(endless, reached, settings);
    const bool full      = selected_search() == SearchKind::FULL;

    PonderRun run;
    const auto listener = [&run](const IterationInfo& info) {
        if (info.line == 1) {
            run.line = info.pv;
            run.last = info;
            run.iterations.fetch_add(1);
        }
        if (ponder_hit()) {
            show_thinking_line(info);
            run.shown_after_hit = true;
        }
    };
    std::vector<uint64_t> earlier = earlier_game_keys();
    earlier.push_back(search_key_of(game.position));
    SearchRequest request{reached, earlier, settings, THINK_MOVE, time, {}, {}};

    const auto started = std::chrono::steady_clock::now();
    arm_ponder_watch(game.position, reply);
    begin_search_input(ponder_input_rules());
    SearchResult result;
    {
        PonderTimer timer(flags.clock, reached, timing, full, run.iterations);
        request.listener = [&](const IterationInfo& info) {
            listener(info);
            if (info.line == 1 && timer.soft_limit_spent()) {
                search_state.stop_requested.store(true);
            }
        };
        result = search_engines.search(selected_search(), request);
    }
    const bool stopped = search_state.stop_requested.load();
    end_search_input();

    if (ponder_hit() || !stopped) {
        offer_ponder_result(reached, result, settings.last_depth, run, started);
    }
    if (!stopped) {
        forget_expected_reply();  // complete: no second ponder of the same position
    }
}
