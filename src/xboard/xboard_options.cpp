// XBoard's engine options: the combo and spin controls of protocol 2 over the settings the
// console's "searchmode", "emotion"/"emotionrandom" and "memory" commands change.
#include "xboard/xboard_options.h"

#include "core/random.h"
#include "game/command_log.h"
#include "game/game.h"
#include "game/tables.h"
#include "search/engine_search.h"
#include "search/strength_limit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace {

// The order is fixed: indexes 0 to 3 are the values kept in game.settings.emotion, and index 4
// stands for the emotion_random flag. set_style and current_style both rely on it.
constexpr std::array<std::string_view, 5> STYLES{"calm", "normal", "aggressive", "mixed", "random"};
constexpr int32_t MAX_OPTION_HASH_MB  = MAX_MEMORY_TABLE_MB;
constexpr std::size_t MAX_OPTION_LINE = 256;

// The combo's values with the one in force marked by "*", as the protocol has it.
std::string combo(const std::string_view* values, std::size_t count, std::size_t current) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // With values "designed" and "full" and current 1, the text becomes "designed /// *full".
        text.append(i == 0 ? "" : " /// ").append(i == current ? "*" : "").append(values[i]);
    }
    return text;
}

std::size_t current_style() {
    // The flag is tested first because a random choice also leaves a concrete emotion in the
    // settings. The mask keeps the index within the four named styles.
    return flags.emotion_random ? 4 : static_cast<std::size_t>(game.settings.emotion & 3);
}

int32_t table_megabytes() {
    const uint64_t bytes = search_engines.table_bytes();
    // Rounds up to whole megabytes, so 1048572 bytes shows as 1 and not 0. An empty table also
    // shows 1, the lowest value the spin control announces.
    return static_cast<int32_t>(std::max<uint64_t>(1, (bytes + (1u << 20) - 1) >> 20));
}

bool set_style(std::string_view value) {
    for (std::size_t i = 0; i < STYLES.size(); ++i) {
        if (value != STYLES[i]) {
            continue;
        }
        flags.emotion_random  = i == 4 ? 1 : 0;
        // "random" draws one of the four styles at once, so the setting holds a valid index while
        // the flag is on.
        game.settings.emotion = i == 4 ? static_cast<int32_t>(random_next(random_generator) % 4)
                                       : static_cast<int32_t>(i);
        return true;
    }
    return false;
}

bool set_table(std::string_view value) {
    // An empty value needs its own test, since the digit search finds nothing wrong with it and
    // std::stoi would throw. Six digits at most keep the number within int32_t.
    if (value.empty() || value.size() > 6 ||
        value.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    const int32_t megabytes = std::stoi(std::string(value));
    if (megabytes < 1 || megabytes > MAX_OPTION_HASH_MB) {
        return false;
    }
    resize_memory_table(memory_kilobytes(megabytes));
    return true;
}

}  // namespace

void print_option_features() {
    constexpr std::array<std::string_view, 2> SEARCHES{"designed", "full"};
    // The names before " -" must match those apply_xboard_option compares.
    const std::string lines[] = {
        "Search -combo " + combo(SEARCHES.data(), SEARCHES.size(), flags.full_search ? 1 : 0),
        "Style -combo " + combo(STYLES.data(), STYLES.size(), current_style()),
        "Hash -spin " + std::to_string(table_megabytes()) + " 1 " +
            std::to_string(MAX_OPTION_HASH_MB),
        std::string("Limit Strength -check ") + (strength_limit.enabled() ? "1" : "0"),
        "Elo -spin " + std::to_string(strength_limit.elo()) + " " +
            std::to_string(MIN_LIMITED_ELO) + " " + std::to_string(MAX_LIMITED_ELO),
    };
    for (const std::string& line : lines) {
        std::printf("feature option=\"%s\"\n", line.c_str());
    }
    std::fflush(stdout);
}

// Names and values match exactly, case and spaces included: "Hash = 64" splits into "Hash " and "
// 64" and is refused.
bool apply_xboard_option(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    const std::string_view name  = text.substr(0, equals);
    const std::string_view value = text.substr(equals + 1);
    if (name == "Search" && (value == "full" || value == "designed")) {
        select_search(value == "full" ? SearchKind::FULL : SearchKind::DESIGNED);
        return true;
    }
    if (name == "Style") {
        return set_style(value);
    }
    if (name == "Hash") {
        return set_table(value);
    }
    if (name == "Limit Strength" && (value == "0" || value == "1")) {
        strength_limit.set_enabled(value == "1");
        return true;
    }
    if (name == "Elo") {
        return strength_limit.set_elo_text(value);
    }
    return false;
}

int option_command(std::FILE* stream) {
    std::string text;
    int c = 0;
    // Reads on to the newline even when the text is full, so the tail of a long line is not left
    // to be read as another command.
    while ((c = std::fgetc(stream)) != EOF && c != '\n') {
        if (text.size() < MAX_OPTION_LINE) {
            text.push_back(static_cast<char>(c));
        }
    }
    // A carriage return left on "Hash=64" would fail the digit test.
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) {
        text.pop_back();
    }
    const std::size_t start = text.find_first_not_of(" \t");
    apply_xboard_option(start == std::string::npos ? std::string_view{}
                                                   : std::string_view(text).substr(start));
    return 1;
}

int32_t memory_kilobytes(int32_t megabytes) {
    constexpr int64_t LARGEST_KB = int64_t{MAX_MEMORY_TABLE_MB} * 1024;
    // The product is taken in 64 bits because 2097152 MB would already overflow int32_t. Zero and
    // negative sizes become 1 KB.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{megabytes} * 1024, 1, LARGEST_KB));
}
