// Definitions of the process-wide state.
#include "process_state.h"

#include <cstring>

Position game_position;
GameMoveText game_move_text;
EngineSettings engine_settings;
UndoHistory undo_history;

int32_t xboard_mode;
int32_t force_mode;
int32_t out_of_book;
int32_t book_force;
int32_t book_stale;
int32_t reverse_board;
int32_t visual_thinking = 1;
int32_t sound_on        = 1;
int32_t level_locked;
int32_t emotion_random;
int32_t startup_complete;
int32_t book_loaded;

int32_t time_scale = 100;
uint32_t search_start_clock;

RandomGenerator random_generator{1};
KeyTable key_table;

HashTable hash_table;
Move ply_best_moves[MAX_PLY + 1];
MoveList root_moves;
int64_t node_count;
int32_t max_ply_reached;
int32_t time_up        = -1;
int32_t node_limit_hit = -1;
int32_t time_budget;
int32_t endgame_kings;
MoveList best_root_moves;
int32_t best_score;
MoveList candidate_moves;
int32_t allotment;

BookTable book_tables[2];
BookRange book_ranges[2];

void reset_process_flags() {
    xboard_mode      = 0;
    force_mode       = 0;
    out_of_book      = 0;
    book_force       = 0;
    book_stale       = 0;
    reverse_board    = 0;
    visual_thinking  = 1;
    sound_on         = 1;
    level_locked     = 0;
    emotion_random   = 0;
    startup_complete = 0;
    book_loaded      = 0;
}

void reset_process_state() {
    random_seed(random_generator, 1);
    fill_key_table(key_table, random_generator);

    reset_process_flags();

    time_scale         = 100;
    search_start_clock = 0;
    engine_settings    = startup_settings();

    allocate_hash_table(hash_table, DEFAULT_HASH_ENTRIES);
    std::memset(ply_best_moves, 0, sizeof ply_best_moves);
    root_moves.count      = 0;
    best_root_moves.count = 0;
    candidate_moves.count = 0;
    node_count            = 0;
    max_ply_reached       = 0;
    time_up               = -1;
    node_limit_hit        = -1;
    time_budget           = 0;
    endgame_kings         = 0;
    best_score            = 0;
    allotment             = 0;

    for (int side = 0; side < 2; ++side) {
        book_tables[side]       = BookTable{};
        book_ranges[side]       = BookRange{};
        book_ranges[side].first = 0;
        book_ranges[side].last  = -1;
    }

    new_game();
    start_history(game_position);
}
