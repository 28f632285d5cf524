// The session: the one game the engine is playing and the flags of the front end, and the
// only code that changes them. Every move, whoever plays it, goes through play_move; every
// new position goes through new_game or the set-ups of game/setup.h.
//
// The game layer's other headers: game/setup.h (FEN text and board files), game/undo_history.h,
// game/engine_move.h (the engine's move and hints), game/search_choice.h (the search that
// plays), game/tables.h (the search tables and the masters' book), game/search_input.h (the
// protocol input during a search), game/command_log.h and game/input_reader.h (reading
// commands), game/display.h, game/thinking_output.h and game/xboard_output.h (what is shown).
// The protocols sit above: console/ (the console's commands), xboard/, uci/, and engine/ (the
// command table and start-up that tie them together). Everything here runs on one thread;
// another thread may only set search_state.stop_requested.
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "core/engine_settings.h"
#include "core/random.h"
#include "game/undo_history.h"
#include "search/time_policy.h"

#include <cstdint>

// Who reads standard output. The console gets boards, bells and messages; XBoard gets only
// what its protocol defines; UCI gets nothing from the game code, which lets a UCI layer
// replay a move list through play_move silently.
enum class ProtocolMode { CONSOLE, XBOARD, UCI };

// Who played a move: the opponent typed it, the search found it, or the book gave it.
enum class MoveSource { USER, ENGINE, BOOK };

// The game in progress.
struct GameState {
    Position position;        // the game; only play_move, undo, new_game and set-ups write it
    GameMoveText move_text;   // the game's moves as text; the book's key
    EngineSettings settings;  // settings and per-game counters; saved in every undo slot
    UndoHistory undo;         // saved positions, settings and move-text lengths
};

// The front end's switches (0 or 1, apart from the protocol and the clock).
struct SessionFlags {
    ProtocolMode protocol;     // "xboard" switches to XBOARD
    int32_t force_mode;        // the engine does not answer moves; "force", "new", "go"
    int32_t reverse_board;     // the picture is drawn from Black's side; "reverse"
    int32_t visual_thinking;   // thinking lines shown at the console
    int32_t sound_on;          // the bell after the engine's move at the console
    int32_t level_locked;      // the level commands are refused
    int32_t emotion_random;    // a new emotion is drawn at every new game
    int32_t startup_complete;  // start-up has passed the settings file
    int32_t quit_requested;    // the command loop ends: "quit", or the undo limit under XBoard
    int32_t post_thinking;     // XBoard thinking lines after each iteration; "post", "nopost"
    int32_t analyzing;         // XBoard analysis mode; "analyze" until "exit"
    int32_t full_search;       // the full-strength search plays; "searchmode", UCI's default
    XboardClock clock;         // what an XBoard front end tells of its clocks
    int32_t record_deferred;   // play_move leaves the game record file alone (a UCI move list
                               // being replayed writes it once, at the end)
    int32_t chess960;          // XBoard's "variant fischerandom", until "new": set-ups take
                               // Chess960 castling fields
};

extern GameState game;
extern SessionFlags flags;
extern RandomGenerator random_generator;  // the session's only random source

// Whether a person reads the output: boards, bells and the console's messages are shown.
inline bool console_mode() {
    return flags.protocol == ProtocolMode::CONSOLE;
}
// Whether an XBoard front end is connected (the protocol's own lines are printed).
inline bool xboard_protocol() {
    return flags.protocol == ProtocolMode::XBOARD;
}

// Sets the flags to their start-up values (console, thinking shown, sound on).
void reset_session_flags();

// Starts a new game: the initial position with its history started, the per-game counters
// of the settings zeroed (and a random emotion drawn when `emotion_random` is set), the undo
// history and the move text emptied, the book ranges reset and the book flags cleared.
void new_game();

// Puts the per-game records in their new-game state without touching the position: the
// per-game counters of the settings (a random emotion when `emotion_random` is set), the
// undo history, the book ranges and flags, the move text. For new games and set-ups.
void reset_game_records();

// Plays `move` (a legal move of the side to move) on the game: saves an undo slot (holding
// `settings_before` when given, else the current settings, and the move-text length), makes
// the move, appends its five bytes to the move text (`text` when given, as the user typed
// them, else move_to_text's), prints "move ..." for the engine's and the book's moves,
// rewrites the game record, shows the board, switches the side and announces the result
// when the move ended the game. What is printed follows `flags.protocol`; in UCI mode
// nothing is. Returns 1 when the side now to move has a legal move, 0 when the game is over.
int play_move(const Move& move, MoveSource source, const EngineSettings* settings_before = nullptr,
              const char* text = nullptr);

// Saves the game position, `settings` and the move-text length in the undo history.
void push_undo(const EngineSettings& settings);

// Restores the last save into the game position, the settings and the move-text length.
// At the limit prints the limit message (the protocol's form in XBoard mode) and changes
// nothing; the command loop decides what the limit means for the session.
UndoStatus pop_undo();
