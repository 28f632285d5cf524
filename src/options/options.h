// The engine's options, each declared once: its names, its type, its range or choices, the
// value in force and the setter. UCI's "option name ..." lines and "setoption", XBoard's
// "feature option=..." lines and "option NAME=VALUE", and the console's help are all drawn
// from the one table in options.cpp. A setter returns its message for the user ("" for
// none); each front end prints it in its own form (UCI as info strings, XBoard and the
// console as plain lines).
//
// To add an option:
//   1. When no setting holds its value yet, give OptionValues below a field for it.
//   2. In options.cpp, write its setter (std::string set_x(const OptionValue&), returning
//      what the user is told) and what it shows as default (OptionValue x_in_force()); a
//      plain field needs neither: set_flag<&OptionValues::x> / set_number<...> and shown_off
//      / shown_one are there.
//   3. Add one line to OPTIONS there, e.g.
//        {"UCI_ShowWDL", "", OptionType::CHECK, 0, 0, {}, shown_off,
//         set_flag<&OptionValues::show_wdl>},
//   4. Add its expected UCI and XBoard lines to the table in tests/options/options_test.cpp.
// A name left empty keeps the option out of that protocol. The table's order is the order
// in which both protocols list their options. Values reach a setter already checked: a
// spin's number within min..max, a combo's index into its choices.
#pragma once

#include "game/tables.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class OptionType { CHECK, SPIN, COMBO, STRING, BUTTON };

// A value of an option, checked against its declaration before any setter sees it.
struct OptionValue {
    bool flag      = false;  // CHECK
    int64_t number = 0;      // SPIN: within the range; COMBO: the index of the choice
    std::string text;        // STRING
};

struct Option {
    std::string_view uci_name;     // "" when UCI does not offer the option
    std::string_view xboard_name;  // "" when XBoard does not offer it
    OptionType type;
    int64_t min = 0;  // SPIN
    int64_t max = 0;
    std::span<const std::string_view> choices;  // COMBO
    // The value shown as the default (a button has none): the one in force where the
    // console or the settings file may have set it before the handshake, else the start-up
    // value.
    OptionValue (*shown)() = nullptr;
    // Applies a value; returns what the user is told ("" for nothing).
    std::string (*set)(const OptionValue& value) = nullptr;
};

// The styles of play (the settings' emotion 0..3), then "random": a style drawn at every new
// game. The console's "emotion" takes the first four.
inline constexpr std::string_view STYLE_CHOICES[] = {"calm", "normal", "aggressive", "mixed",
                                                     "random"};
inline constexpr int RANDOM_STYLE                 = 4;
// The searches, in the order of SearchKind (search/engine_search.h).
inline constexpr std::string_view SEARCH_CHOICES[] = {"designed", "full"};

// Limits of the options that front ends also check elsewhere.
constexpr int64_t DEFAULT_MOVE_OVERHEAD_MS = 30;
constexpr int64_t MAX_MOVE_OVERHEAD_MS     = 5000;
constexpr int64_t DEFAULT_HASH_MB          = 16;
constexpr int64_t MAX_HASH_MB              = MAX_MEMORY_TABLE_MB;
constexpr int64_t MAX_MULTIPV              = 256;

// The values of the options that no other setting holds (the others set the game's
// settings, the book, the tables, the strength limit).
struct OptionValues {
    int64_t move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;  // kept back from every clock
    bool analyse_mode        = false;                     // UCI_AnalyseMode: the book is not used
    bool ponder              = false;                     // Ponder: the GUI may send "go ponder"
    int64_t multipv          = 1;                         // MultiPV: lines per iteration
    bool chess960            = false;  // UCI_Chess960: X-FEN, castling as king takes rook
    bool show_wdl            = false;  // UCI_ShowWDL: "wdl W D L" beside every score
};

extern OptionValues option_values;

// Every option, in the order the protocols list them.
std::span<const Option> all_options();
// The full search's tunable numbers, listed after the others: only in a tuning build
// (ENGINE_TUNE), empty in any other.
std::span<const Option> tuning_options();

// The option of that UCI name (letters in either case) or XBoard name (exact); nullptr for
// none.
const Option* find_uci_option(std::string_view name);
const Option* find_xboard_option(std::string_view name);

// How a protocol writes a value: its words for a check, and whether choices are matched in
// either case.
struct ValueSpelling {
    std::string_view on;
    std::string_view off;
    bool any_case;
};

inline constexpr ValueSpelling UCI_SPELLING{"true", "false", true};
inline constexpr ValueSpelling XBOARD_SPELLING{"1", "0", false};

// Reads `text` as a value of `option`: a check's word, a whole number within the range, one
// of the choices, any text for a string (a button takes none). On failure returns false
// with `why` saying what the option takes, e.g. "a whole number from 1 to 32768".
bool read_option_value(const Option& option, std::string_view text, const ValueSpelling& spelling,
                       OptionValue& value, std::string& why);

// The value in force as text in `spelling` ("" for a button).
std::string shown_value(const Option& option, const ValueSpelling& spelling);

// Splits a message into its lines, empty ones left out.
std::vector<std::string> message_lines(const std::string& message);

// Makes the table budget a whole number of megabytes (rounded up) as UCI's Hash has it, so
// that its default is the size in force; the start-up table becomes 16 MB. Says nothing.
void settle_hash_size();

// Empties both searches' tables and their move-ordering records (Clear Hash, ucinewgame);
// returns the masters' book's message.
std::string clear_search_tables();

// The UCI option values at their start-up values.
void reset_option_values();
