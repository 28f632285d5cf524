// Analysis: an endless timed search of the game position under the analysis input rules; the
// game's own settings and counters stay untouched.
#include "xboard/analysis.h"

#include "board/outcome.h"
#include "game/engine_move.h"
#include "game/game.h"
#include "game/search_choice.h"
#include "game/search_input.h"

#include <cstdint>

namespace {

bool analysis_possible() {
    return xboard_protocol() && search_input_connected();
}

}  // namespace

int analyze_command(std::FILE*) {
    if (!analysis_possible()) {
        return 0;
    }
    flags.analyzing             = 1;
    flags.force_mode            = 1;
    game.settings.engine_colour = ENGINE_NONE;
    return 1;
}

int exit_command(std::FILE*) {
    if (!analysis_possible()) {
        return 0;
    }
    flags.analyzing = 0;
    return 1;
}

void analyse_if_asked() {
    if (!flags.analyzing || !analysis_possible() || flags.quit_requested || input_waiting() ||
        game_outcome(game.position) != GameOutcome::ONGOING) {
        return;
    }
    // A copy of the settings: analysis is no move of the game and uses none of its time.
    EngineSettings settings = game.settings;
    settings.level_mode     = LEVEL_TIME;
    settings.depth_limit    = MAX_DEPTH_LIMIT;
    ThinkClock endless;
    endless.kind         = ClockKind::ENDLESS;
    const ThinkTime time = plan_think(endless, game.position, settings);
    begin_search_input();
    run_selected_search(game.position, settings, THINK_MOVE, time, show_thinking_line);
    end_search_input();
}
