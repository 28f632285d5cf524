// The UCI options: each one maps onto a setting the console has too (the table size, the
// book, the capture search, the style), plus the few that only a UCI front end needs.
#include "uci/uci_options.h"

#include "book/book_file.h"
#include "book/book_lookup.h"
#include "book/book_state.h"
#include "game/game.h"
#include "game/tables.h"
#include "search/engine_search.h"
#include "search/hash_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <unistd.h>

UciSettings uci_settings;

void reset_uci_settings() {
    uci_settings = UciSettings{};
}

namespace {

constexpr int64_t BYTES_PER_MB = int64_t{1} << 20;
// The table a UCI session has until the front end sets "Hash".
constexpr int64_t DEFAULT_UCI_HASH_MB = 16;

constexpr std::array<const char*, 4> STYLE_NAMES{"calm", "normal", "aggressive", "mixed"};
constexpr const char* RANDOM_STYLE = "random";

// The table budget in whole megabytes, rounded up (the start-up table is not a whole number).
int64_t hash_megabytes() {
    const auto bytes = static_cast<int64_t>(search_engines.table_bytes());
    return std::max<int64_t>(1, (bytes + BYTES_PER_MB - 1) / BYTES_PER_MB);
}

// Tables of `megabytes` (the default ones when that cannot be had); the designed search's,
// when it is in use, seeded from the book again as every new table of it is.
void resize_table(int64_t megabytes, const UciWriter& write) {
    run_with_output_as_info(
        [megabytes] {
            if (!search_engines.set_table_bytes(static_cast<uint64_t>(megabytes * BYTES_PER_MB))) {
                std::fputs("not enough memory: the default table is used\n", stdout);
                search_engines.set_default_table();
            }
            reimport_masters_book();
        },
        write);
}

bool read_check(const UciOption& option, int32_t& flag) {
    if (same_option_name(option.value, "true")) {
        flag = 1;
    } else if (same_option_name(option.value, "false")) {
        flag = 0;
    } else {
        return false;
    }
    return true;
}

bool read_spin(const UciOption& option, int64_t low, int64_t high, int64_t& value) {
    const std::string& text = option.value;
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789", text[0] == '-' ? 1 : 0) != std::string::npos) {
        return false;
    }
    value = std::clamp<int64_t>(std::stoll(text), low, high);
    return true;
}

bool set_style(const std::string& value) {
    if (same_option_name(value, RANDOM_STYLE)) {
        flags.emotion_random  = 1;
        game.settings.emotion = random_next(random_generator) % 4;
        return true;
    }
    for (std::size_t i = 0; i < STYLE_NAMES.size(); ++i) {
        if (same_option_name(value, STYLE_NAMES[i])) {
            flags.emotion_random  = 0;
            game.settings.emotion = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

void set_own_book(int32_t flag, const UciWriter& write) {
    game.settings.use_book = flag;
    if (flag && !book_state.loaded) {
        run_with_output_as_info(load_book, write);
        mark_book_ranges_stale();
    }
}

void set_book_file(const std::string& path, const UciWriter& write) {
    set_book_file_path(path);
    run_with_output_as_info(
        [] {
            if (game.settings.use_book) {
                load_book();
            } else {
                discard_book();
            }
            mark_book_ranges_stale();
            reimport_masters_book();
        },
        write);
}

// Applies the options that take a value; false when the value does not fit the option.
bool apply_valued_option(const UciOption& option, const UciWriter& write) {
    const std::string& name = option.name;
    int32_t flag            = 0;
    int64_t number          = 0;
    if (same_option_name(name, "Hash")) {
        if (!read_spin(option, 1, MAX_HASH_MB, number)) {
            return false;
        }
        resize_table(number, write);
    } else if (same_option_name(name, "OwnBook")) {
        if (!read_check(option, flag)) {
            return false;
        }
        set_own_book(flag, write);
    } else if (same_option_name(name, "Book File")) {
        set_book_file(option.value, write);
    } else if (same_option_name(name, "Quiescence")) {
        if (!read_check(option, flag)) {
            return false;
        }
        game.settings.quiescence = flag;
    } else if (same_option_name(name, "Style")) {
        return set_style(option.value);
    } else if (same_option_name(name, "Move Overhead")) {
        if (!read_spin(option, 0, MAX_MOVE_OVERHEAD_MS, number)) {
            return false;
        }
        uci_settings.move_overhead_ms = number;
    } else if (same_option_name(name, "Search")) {
        const bool full = same_option_name(option.value, "full");
        if (!full && !same_option_name(option.value, "designed")) {
            return false;
        }
        if (!select_search(full ? SearchKind::FULL : SearchKind::DESIGNED)) {
            write("info string not enough memory: the default table is used");
        }
    } else if (same_option_name(name, "Threads")) {
        if (!read_spin(option, 1, MAX_SEARCH_THREADS, number)) {
            return false;
        }
        search_engines.set_threads(static_cast<int>(number));
    } else if (same_option_name(name, "UCI_AnalyseMode")) {
        if (!read_check(option, flag)) {
            return false;
        }
        uci_settings.analyse_mode = flag != 0;
    } else {
        return false;
    }
    return true;
}

}  // namespace

void settle_hash_size() {
    const uint64_t start_up = uint64_t{DEFAULT_HASH_ENTRIES} * sizeof(Move);
    const int64_t megabytes =
        search_engines.table_bytes() == start_up ? DEFAULT_UCI_HASH_MB : hash_megabytes();
    if (search_engines.table_bytes() != static_cast<uint64_t>(megabytes * BYTES_PER_MB)) {
        resize_table(megabytes, [](std::string_view) {});
    }
}

void write_uci_options(const UciWriter& write) {
    const auto check = [](int32_t flag) { return flag ? "true" : "false"; };
    write("option name Hash type spin default " + std::to_string(hash_megabytes()) + " min 1 max " +
          std::to_string(MAX_HASH_MB));
    write("option name Clear Hash type button");
    write(std::string("option name OwnBook type check default ") + check(game.settings.use_book));
    write("option name Book File type string default " + book_file_path());
    write(std::string("option name Quiescence type check default ") +
          check(game.settings.quiescence));
    const int32_t emotion = std::clamp<int32_t>(game.settings.emotion, 0, 3);
    std::string style     = std::string("option name Style type combo default ") +
                        (flags.emotion_random ? RANDOM_STYLE : STYLE_NAMES[emotion]);
    for (const char* name : STYLE_NAMES) {
        style += std::string(" var ") + name;
    }
    write(style + " var " + RANDOM_STYLE);
    write("option name Move Overhead type spin default " +
          std::to_string(DEFAULT_MOVE_OVERHEAD_MS) + " min 0 max " +
          std::to_string(MAX_MOVE_OVERHEAD_MS));
    write("option name Threads type spin default " + std::to_string(search_engines.threads()) +
          " min 1 max " + std::to_string(MAX_SEARCH_THREADS));
    write("option name UCI_AnalyseMode type check default false");
    write(std::string("option name Search type combo default ") +
          (flags.full_search ? "full" : "designed") + " var full var designed");
}

void apply_uci_option(const UciOption& option, const UciWriter& write) {
    if (same_option_name(option.name, "Clear Hash")) {
        search_engines.clear_tables();
        run_with_output_as_info(reimport_masters_book, write);
        return;
    }
    if (!apply_valued_option(option, write)) {
        write("info string option not set: " + option.name);
    }
}

void run_with_output_as_info(const std::function<void()>& action, const UciWriter& write) {
    std::fflush(stdout);
    std::FILE* captured = std::tmpfile();
    const int saved     = captured != nullptr ? dup(STDOUT_FILENO) : -1;
    if (saved < 0 || dup2(fileno(captured), STDOUT_FILENO) < 0) {
        action();  // nowhere to put the messages: they go out as they are
        std::fflush(stdout);
    } else {
        action();
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        std::rewind(captured);
        char line[256];
        while (std::fgets(line, sizeof line, captured) != nullptr) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
                text.pop_back();
            }
            if (!text.empty()) {
                write("info string " + text);
            }
        }
    }
    if (saved >= 0) {
        close(saved);
    }
    if (captured != nullptr) {
        std::fclose(captured);
    }
}
