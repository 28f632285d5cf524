// The UCI form of the engine's options (options/options.h): "option name ..." lines with
// the value in force as the default, "setoption" read with UCI's words, and the setters'
// messages sent as info strings.
#include "uci/uci_options.h"

UciSettings uci_settings;

void reset_uci_settings() {
    uci_settings = UciSettings{};
    reset_option_values();
}

namespace {

// Indexed by the value of OptionType, so the words must stay in the order of its enumerators.
constexpr const char* UCI_TYPES[] = {"check", "spin", "combo", "string", "button"};

}  // namespace

std::string uci_option_line(const Option& option) {
    std::string line = "option name " + std::string(option.uci_name) + " type " +
                       UCI_TYPES[static_cast<int>(option.type)];
    if (option.type == OptionType::BUTTON) {
        // A button holds no value, so its line ends after the type, with no default.
        return line;
    }
    // Shows the value in force, so a list written after a change carries the new value as the
    // default.
    line += " default " + shown_value(option, UCI_SPELLING);
    if (option.type == OptionType::SPIN) {
        line += " min " + std::to_string(option.min) + " max " + std::to_string(option.max);
    }
    // Adds one " var " entry per choice; an option without choices gets none.
    for (std::string_view choice : option.choices) {
        line.append(" var ").append(choice);
    }
    return line;
}

void write_uci_options(const UciWriter& write) {
    for (const Option& option : all_options()) {
        // An empty UCI name marks an option that UCI does not offer, and it is left out of the
        // list.
        if (!option.uci_name.empty()) {
            write(uci_option_line(option));
        }
    }
}

void write_as_info(const std::string& message, const UciWriter& write) {
    for (const std::string& line : message_lines(message)) {
        // Each line gets its own prefix, since a bare second line would not be a UCI info string.
        write("info string " + line);
    }
}

void apply_uci_option(const UciOption& command, const UciWriter& write) {
    const Option* option = find_uci_option(command.name);
    if (option == nullptr) {
        write("info string option not set: " + command.name + ": no such option");
        return;
    }
    OptionValue value;
    std::string takes;
    // On success this fills `value`; on failure `takes` supplies the wording of the answer. The
    // setter runs only after both the name and the value have passed, so a refused command leaves
    // the option as it was.
    if (!read_option_value(*option, command.value, UCI_SPELLING, value, takes)) {
        write("info string option not set: " + std::string(option->uci_name) + ": " + takes +
              " is wanted");
        return;
    }
    write_as_info(option->set(value), write);
}
