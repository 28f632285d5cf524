// The search chosen for the engine, with the game's history for its repetitions.
#include "game/search_choice.h"

#include "game/game.h"
#include "search/strength_limit.h"

#include <algorithm>

// Runs a think with the search the flags select and rebuilds the keys of earlier positions from
// the undo ring. plan_think comes first, because run_selected_search takes its limits ready-made
// in `time`; both are handed the settings by reference.
SearchKind selected_search() {
    return flags.full_search ? SearchKind::FULL : SearchKind::DESIGNED;
}

std::vector<uint64_t> earlier_game_keys() {
    std::vector<uint64_t> keys;
    const int available = std::clamp(game.undo.count, 0, UNDO_SLOTS);
    const int wanted    = std::min(available, 100);
    for (int back = wanted; back >= 1; --back) {
        // Slots are reused modulo UNDO_SLOTS: with head 165, back 10 gives slot 155 and back 3
        // gives slot 2, so the keys stay oldest first across the wrap.
        const int slot = ((game.undo.head - back) % UNDO_SLOTS + UNDO_SLOTS) % UNDO_SLOTS;
        keys.push_back(search_key_of(game.undo.slots[slot].position));
    }
    return keys;
}

ThinkTime plan_think(const ThinkClock& clock, const Position& pos, EngineSettings& settings) {
    update_control_period(settings);
    return think_time(clock, pos, settings);
}

SearchResult run_selected_search(const Position& pos, EngineSettings& settings, int mode,
                                 const ThinkTime& time, const IterationListener& listener,
                                 const RootOptions& root) {
    const SearchKind kind = selected_search();
    SearchRequest request{pos, {}, settings, mode, time, listener, root};
    if (kind == SearchKind::FULL || strength_limit.enabled()) {  // a limit plays the full search
        request.earlier_keys = earlier_game_keys();
    }
    return search_engines.search(kind, request);
}
