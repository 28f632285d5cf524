// Definitions of the process-wide state, and their start-up values.
#include "process_state.h"

#include <cstring>

// Defines the instances shared across the whole program and returns them to their start-up values.
// reset_process_state runs the three narrower resets between filling the key table and starting a
// new game.
GameState game;
SessionFlags flags;
RandomGenerator random_generator{1};
KeyTable key_table;
HashTable hash_table;
SearchState search_state;
BookState book_state;

void reset_session_flags() {
    // Must come first: it overwrites the whole struct, so the three start-up values set below
    // would be lost if it ran after them.
    flags                 = SessionFlags{};
    flags.protocol        = ProtocolMode::CONSOLE;
    flags.visual_thinking = 1;
    flags.sound_on        = 1;
}

// Resets field by field because the atomic stop_requested rules out assigning a fresh SearchState;
// a field added there needs its own line here.
void reset_search_state() {
    SearchState& s = search_state;
    s.config       = SearchConfig{0, LEVEL_TIME, 12000, 3};
    std::memset(s.ply_best_moves, 0, sizeof s.ply_best_moves);
    // Zeroing the count alone empties a list; old entries stay in memory beyond it.
    s.root_moves.count      = 0;
    s.best_root_moves.count = 0;
    s.candidate_moves.count = 0;
    s.node_count            = 0;
    s.max_ply_reached       = 0;
    s.endgame_kings         = 0;
    s.root_move_known       = false;
    s.time_up               = -1;
    s.node_limit_hit        = -1;
    s.time_budget           = 0;
    s.allotment             = 0;
    s.stop_requested.store(false);
    s.best_score         = 0;
    s.search_start_clock = 0;
    s.time_scale         = 100;
}

void reset_book_state() {
    for (int side = 0; side < 2; ++side) {
        book_state.tables[side] = BookTable{};
        book_state.ranges[side] = BookRange{0, -1, 0};
    }
    book_state.out_of_book = 0;
    book_state.stale       = 0;
    book_state.forced      = 0;
    book_state.loaded      = 0;
}

void reset_process_state() {
    // Seeding precedes the fill, which draws from this generator, so each reset yields the same
    // keys.
    random_seed(random_generator, 1);
    fill_key_table(key_table, random_generator);

    reset_session_flags();
    reset_search_state();
    reset_book_state();
    game.settings = startup_settings();
    allocate_hash_table(hash_table, DEFAULT_HASH_ENTRIES);
    new_game();
}
