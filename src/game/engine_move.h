// The engine's turn: a move from the book while the game follows it, else from the search,
// played through play_move; and the hints, which play nothing.
#pragma once

#include "board/move.h"
#include "book/move_choice.h"
#include "core/engine_settings.h"
#include "search/engine_search.h"
#include "search/search_result.h"
#include "search/time_policy.h"

#include <functional>

// How the engine's move is chosen for the game position.
struct EngineMoveRequest {
    bool book_allowed;         // the book may give the move (it must also be on and in play)
    EngineSettings& settings;  // the search's regime and counters
    // The search's limits, asked for once when the search is about to run.
    std::function<ThinkTime()> plan_time;
    IterationListener listener;           // the search's iterations
    std::function<void()> before_search;  // called only when the search runs (may be empty)
    std::function<void()> after_search;
    RootOptions root{};  // the root moves and lines the search is asked for
};

enum class EngineMoveSource { NONE, BOOK, SEARCH };

struct EngineMove {
    EngineMoveSource source = EngineMoveSource::NONE;  // NONE: the game is over
    Move move{};
    BookMove book{};        // the book's choice (BOOK only), its text as the game records it
    SearchResult search{};  // the search's result (SEARCH only)
};

// The engine's move for the game position: the book's while the game follows it and the
// book is allowed, else (unless the game is over) the search's, one drawn at random among
// the moves tying for best.
// The book's move leaves the book ranges as they were (follow_book_move after playing it).
EngineMove choose_engine_move(const EngineMoveRequest& request);

// The engine moves for the side to move (it takes that colour): the book's move while the
// game is in the book and the book is on, else the search's. When the game is already over
// it only repeats the mate or stalemate announcement. Rings the bell at the console.
void engine_reply();

// "hint" (mode THINK_HINT) and "xhint" (THINK_XHINT): the book's next moves, or the moves
// tying for best after a search, on a "Hint" line.
void engine_hint(int mode);

// The search's part of both: with THINK_MOVE the search's move is played (the undo slot keeps
// the settings as they were before the search), with THINK_HINT or THINK_XHINT the moves
// tying for best are listed on a "Hint" line. A game that is over only gets its mate or
// stalemate announced again.
void search_move(int mode);

// The listener of the engine's move searches: the console's thinking line for each iteration
// (shown only at the console with visual thinking on), and under XBoard the protocol's
// thinking line while "post" or analysis is on.
void show_thinking_line(const IterationInfo& info);
// The listener of hint searches: the console's line only (a front end would take XBoard
// lines for the thinking of the engine's move).
void show_console_thinking_line(const IterationInfo& info);
