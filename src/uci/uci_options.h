// The engine's UCI options: the option lines of the handshake, each with the value in force
// as its default, and "setoption", which changes what the option's name says.
#pragma once

#include "uci/uci_commands.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

constexpr int64_t DEFAULT_MOVE_OVERHEAD_MS = 30;
constexpr int64_t MAX_MOVE_OVERHEAD_MS     = 5000;
constexpr int64_t DEFAULT_HASH_MB          = 16;
constexpr int64_t MAX_HASH_MB              = 32768;
constexpr int64_t MAX_MULTIPV              = 256;

// What only the UCI front end keeps; the other options live in the game's settings.
struct UciSettings {
    int64_t move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;  // kept back from every clock
    bool analyse_mode        = false;                     // UCI_AnalyseMode: the book is not used
    bool debug               = false;                     // "debug on": more info strings
    bool ponder              = false;                     // Ponder: the GUI may send "go ponder"
    int64_t multipv          = 1;                         // MultiPV: lines per iteration
    bool chess960            = false;  // UCI_Chess960: X-FEN, castling as king takes rook
    // The position last set up in full, while the game is still exactly that position.
    std::optional<UciPosition> last_position;
    // The last "position" was refused (a malformed FEN, an illegal move): "go" then answers
    // with no move rather than one for another position.
    bool position_refused = false;
};

extern UciSettings uci_settings;

// The start-up values: the default overhead, no analysis, no debug, no position.
void reset_uci_settings();

// Writes one protocol line (the session's output channel when there is one).
using UciWriter = std::function<void(std::string_view)>;

// Makes the table budget a whole number of megabytes (rounded up), so that the Hash option's
// default is the size in force; the start-up table becomes 16 MB. Prints nothing.
void settle_hash_size();

// The "option name ..." lines, in the order a GUI lists them.
void write_uci_options(const UciWriter& write);

// Empties both searches' tables and their move-ordering records (Clear Hash, ucinewgame).
void clear_search_tables(const UciWriter& write);

// Applies one "setoption"; an unknown name or a value it cannot use (a word for a number, a
// number out of the option's range) changes nothing and is answered by an info string.
void apply_uci_option(const UciOption& option, const UciWriter& write);

// Runs `action` with what it prints on standard output passed on as info strings, so that
// the engine's own messages (book loading, table sizes) never break the UCI stream.
void run_with_output_as_info(const std::function<void()>& action, const UciWriter& write);
