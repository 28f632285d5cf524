// The XBoard form of the engine's options (options/options.h): "feature option=..." lines
// with the value in force, "option NAME=VALUE" read with XBoard's words, the setters'
// messages printed as they are.
#include "xboard/xboard_options.h"

#include "game/tables.h"
#include "options/options.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Turns option records into feature lines for the front end and an incoming option line back into
// a setter call. option_command gathers and trims the line, then apply_xboard_option splits it at
// the first "=", has the value read and calls the option's setter only when that succeeds. Both
// directions go through XBOARD_SPELLING, and no option value is stored here.
constexpr std::size_t MAX_OPTION_LINE = 256;
// Indexed by the numeric value of OptionType, so the order must match that enum.
constexpr const char* XBOARD_TYPES[]  = {"-check", "-spin", "-combo", "-string", "-button"};

// The combo's choices with the one in force marked by "*", as the protocol has it.
std::string combo(const Option& option) {
    const std::string current = shown_value(option, XBOARD_SPELLING);
    std::string text;
    for (std::string_view choice : option.choices) {
        // The text is still empty at the first choice, so separators fall only between choices: A
        // and B with B in force give "A /// *B".
        text.append(text.empty() ? "" : " /// ")
            .append(choice == current ? "*" : "")
            .append(choice);
    }
    return text;
}

}  // namespace

std::string xboard_option_feature(const Option& option) {
    std::string text = "feature option=\"";
    text.append(option.xboard_name).append(" ").append(XBOARD_TYPES[static_cast<int>(option.type)]);
    if (option.type == OptionType::COMBO) {
        text.append(" ").append(combo(option));
    } else if (option.type != OptionType::BUTTON) {
        text.append(" ").append(shown_value(option, XBOARD_SPELLING));
    }
    if (option.type == OptionType::SPIN) {
        text.append(" ").append(std::to_string(option.min));
        text.append(" ").append(std::to_string(option.max));
    }
    return text.append("\"");
}

void print_option_features() {
    for (const Option& option : all_options()) {
        if (!option.xboard_name.empty()) {
            std::printf("%s\n", xboard_option_feature(option).c_str());
        }
    }
    std::fflush(stdout);
}

bool apply_xboard_option(std::string_view text) {
    const std::size_t equals = text.find('=');
    // Without "=", equals is npos, the largest size_t, so min takes the whole text as the name;
    // "X=5" gives the name "X".
    const Option* option     = find_xboard_option(text.substr(0, std::min(equals, text.size())));
    OptionValue value;
    std::string takes;
    if (option == nullptr) {
        takes = "no such option";
    } else if (option->type != OptionType::BUTTON && equals == std::string_view::npos) {
        takes = "NAME=VALUE is wanted";
    } else if (!read_option_value(*option,
                                  equals == std::string_view::npos ? std::string_view{}
                                                                   : text.substr(equals + 1),
                                  XBOARD_SPELLING, value, takes)) {
        takes += " is wanted";
    } else {
        const std::string said = option->set(value);
        std::fwrite(said.data(), 1, said.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    // A string_view need not end in a null character, hence the explicit length.
    std::printf("Error (%s): option %.*s\n", takes.c_str(), static_cast<int>(text.size()),
                text.data());
    std::fflush(stdout);
    return false;
}

int option_command(std::FILE* stream) {
    std::string text;
    int c = 0;
    while ((c = std::fgetc(stream)) != EOF && c != '\n') {
        // Characters past the limit are still read but dropped, so the tail of a long line is not
        // taken for the next command.
        if (text.size() < MAX_OPTION_LINE) {
            text.push_back(static_cast<char>(c));
        }
    }
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) {
        text.pop_back();
    }
    // A blank line gives npos, which substr would reject by throwing, so an empty view is passed
    // instead.
    const std::size_t start = text.find_first_not_of(" \t");
    apply_xboard_option(start == std::string::npos ? std::string_view{}
                                                   : std::string_view(text).substr(start));
    return 1;
}

int32_t memory_kilobytes(int32_t megabytes) {
    constexpr int64_t LARGEST_KB = int64_t{MAX_MEMORY_TABLE_MB} * 1024;
    // The product is formed in 64 bits because a large megabyte count would overflow 32; 64 gives
    // 65536, while zero or a negative number gives 1.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{megabytes} * 1024, 1, LARGEST_KB));
}
