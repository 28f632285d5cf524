// The rules for lines that arrive while a search runs: what the reading thread does with
// each, by protocol and kind of search.
#pragma once

#include <span>
#include <string>
#include <string_view>

// What the reading thread does with a line that arrives while a search runs.
enum class LineAction {
    QUEUE,            // kept for the command loop, the search goes on
    STOP_AND_QUEUE,   // ends the search; the command loop acts on it afterwards
    STOP_AND_DROP,    // ends the search and needs nothing more
    ANSWER_READYOK,   // answered "readyok" at once, not queued
    STATUS_AND_DROP,  // raises the signal flag: XBoard's status request, UCI's ponderhit
    DROP,             // ignored
    ANSWER_PONG,      // "ping N" answered "pong N" at once, not queued; queued instead when a
                      // line that stops the search is already waiting (it is answered after it)
};

struct WordAction {
    std::string_view word;  // the line's first word
    LineAction action;
};

// The handling of lines during one kind of search: by first word, else `other_lines`.
// With `read_ahead_waits`, lines that had already arrived when the search began, and the end
// of the input, are left to the command loop: a script written ahead in one go (a file, a
// pipe filled at once) then plays out exactly as it would line by line, and only lines that
// arrive while the search runs act on it.
// A `judge`, when set, decides every line instead (rules that depend on the search, such as
// the move a ponder expects); it runs on the reading thread under the queue's lock.
struct SearchInputRules {
    std::span<const WordAction> words;
    LineAction other_lines;
    bool read_ahead_waits                      = false;
    LineAction (*judge)(std::string_view line) = nullptr;
};

// The console while the engine thinks: every line waits for the move, read-ahead waits.
const SearchInputRules& console_search_rules();
// UCI during "go": stop ends it, quit ends it and is queued, isready is answered at once,
// ponderhit raises the signal flag (the clock of "go ponder" starts).
const SearchInputRules& uci_search_rules();
// XBoard while the engine thinks about its own move: "?" moves now; quit, new, force,
// result and the commands that change the game end the search and are queued; the rest
// (ping included, answered once the move is made) waits. Read-ahead waits (see above).
const SearchInputRules& xboard_move_search_rules();
// XBoard analysis: "." asks for a status line and is otherwise ignored, "?" is ignored;
// every other line (a move, undo, new, setboard, exit, quit, ping ...) ends the current
// analysis search so that the loop can act on it and, unless told to leave, analyse again.
const SearchInputRules& xboard_analysis_rules();

// The action for `line` under `rules` (its first word compared exactly; blank lines queue).
LineAction classify_line(const SearchInputRules& rules, std::string_view line);

// The answer to "ping N": "pong N" (just "pong" without a number).
std::string pong_for(std::string_view line);
