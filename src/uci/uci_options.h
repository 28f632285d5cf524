// The engine's UCI options: the option lines of the handshake, each with the value in force
// as its default, and "setoption", which changes what the option's name says.
#pragma once

#include "options/options.h"
#include "uci/uci_commands.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What only the UCI front end keeps; the options' values are in options/options.h.
struct UciSettings {
    bool debug = false;  // "debug on": more info strings
    // The position last set up in full, while the game is still exactly that position.
    std::optional<UciPosition> last_position;
    // The last "position" was refused (a malformed FEN, an illegal move): "go" then answers
    // with no move rather than one for another position.
    bool position_refused = false;
};

extern UciSettings uci_settings;

// The start-up values: no debug, no position, the options at their defaults.
void reset_uci_settings();

// Writes one protocol line (the session's output channel when there is one).
using UciWriter = std::function<void(std::string_view)>;

// The "option name ..." line of `option` (one that UCI offers).
std::string uci_option_line(const Option& option);

// The "option name ..." lines of every option UCI offers, in the table's order.
void write_uci_options(const UciWriter& write);

// Each line of a message as an info string.
void write_as_info(const std::string& message, const UciWriter& write);

// Applies one "setoption"; an unknown name or a value it cannot use (a word for a number, a
// number out of the option's range) changes nothing and is answered by an info string that
// says what the option takes. The setter's messages follow as info strings.
void apply_uci_option(const UciOption& option, const UciWriter& write);
