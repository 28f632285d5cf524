// Every piece of process-wide state of the engine, declared in this one place. Each
// instance lives for the whole run; the comment names what it holds and who writes it.
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "book/book_types.h"
#include "frontend/engine_settings.h"
#include "frontend/random_keys.h"
#include "frontend/undo_history.h"
#include "search/alpha_beta.h"
#include "search/hash_table.h"

#include <cstdint>

constexpr const char* ENGINE_BANNER      = "Quodrel 1.20 by Velmorin";
constexpr const char* SETTINGS_FILE_NAME = "quodrel.ini";
constexpr const char* COMMAND_LOG_NAME   = "quodrellog.log";
constexpr const char* SEARCH_LOG_NAME    = "quodrellog2.log";

// --- The game -------------------------------------------------------------------------
extern Position game_position;          // the game; moves, set-up, undo and new game write it
extern GameMoveText game_move_text;     // the game's moves as text; the book's key
extern EngineSettings engine_settings;  // settings and per-game counters; commands, think, undo
extern UndoHistory undo_history;        // saved positions with settings; the interpreter

// --- Front-end flags (0 or 1) ------------------------------------------------------------
extern int32_t xboard_mode;       // a protocol front end is connected; "xboard"
extern int32_t force_mode;        // the engine does not answer moves; "force", "new", "go"
extern int32_t out_of_book;       // the book is not consulted in this game
extern int32_t book_force;        // "force" entered and no "go" since
extern int32_t book_stale;        // the book ranges may lag behind the move text
extern int32_t reverse_board;     // the picture is drawn from Black's side; "reverse"
extern int32_t visual_thinking;   // thinking lines shown at the console
extern int32_t sound_on;          // the bell after the engine's move at the console
extern int32_t level_locked;      // the level commands are refused
extern int32_t emotion_random;    // a new emotion is drawn at every new game
extern int32_t startup_complete;  // start-up has passed the settings file
extern int32_t book_loaded;       // the book tables have been built

// --- Clock -------------------------------------------------------------------------------
extern int32_t time_scale;           // clock ticks to centiseconds: diff * time_scale / 1000
extern uint32_t search_start_clock;  // clock reading at the last start; think

// --- Random numbers and keys -------------------------------------------------------------
extern RandomGenerator random_generator;  // the only random source
extern KeyTable key_table;                // position-key values, filled once at start-up

// --- Search ------------------------------------------------------------------------------
extern HashTable hash_table;              // best moves by position; search, book import
extern Move ply_best_moves[MAX_PLY + 1];  // best move per ply 1..128; search, think's shift
extern MoveList root_moves;               // scored root moves of the last iteration; search
extern int64_t node_count;                // nodes of the current iteration
extern int32_t max_ply_reached;           // longest line of the current iteration
extern int32_t time_up;                   // -1 disarmed, 0 armed, 1 fired
extern int32_t node_limit_hit;            // -1 disarmed, 0 armed, 1 fired
extern int32_t time_budget;               // centiseconds after which time_up fires
extern int32_t endgame_kings;             // king table choice for the current search
extern MoveList best_root_moves;          // root moves of the last completed iteration; think
extern int32_t best_score;                // its result; think
extern MoveList candidate_moves;          // moves tying for best; think
extern int32_t allotment;                 // time allotment of the last timed think; think

// --- Book --------------------------------------------------------------------------------
extern BookTable book_tables[2];  // games by colour of their last move: 0 white, 1 black
extern BookRange book_ranges[2];  // matching games per colour; lookup and move choice

// Sets the front-end flags to their start-up values.
void reset_process_flags();

// Puts every instance above into its start-up state (key table filled from state 1, the
// generator left after the fill, default search table allocated, settings at their start-up
// values, empty book, a new game with its history started). Used by start-up's tests and tools.
void reset_process_state();
