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
#include "search/search_state.h"
#include "search/strength_limit.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// Lists the engine's options for a GUI and carries out "setoption". A request is matched by name
// against a table whose entry checks the value and then changes uci_settings, the game's settings,
// the flags or the search engines. Steps that may print run with standard output captured, so
// their text reaches the GUI as info strings. Resizing or clearing the tables and changing the
// book file are each followed by a new import of the masters book.
UciSettings uci_settings;

void reset_uci_settings() {
    // This also forgets the last position and the refused mark. Options kept elsewhere, such as
    // the style, the table size and the thread count, are not touched.
    uci_settings = UciSettings{};
}

namespace {

constexpr int64_t BYTES_PER_MB = int64_t{1} << 20;

constexpr std::array<const char*, 4> STYLE_NAMES{"calm", "normal", "aggressive", "mixed"};
constexpr const char* RANDOM_STYLE = "random";

// The table budget in whole megabytes, rounded up (the start-up table is not a whole number).
int64_t hash_megabytes() {
    const auto bytes = static_cast<int64_t>(search_engines.table_bytes());
    // One byte over 1 MB gives 2, and an empty table gives 1, the least the Hash option accepts.
    return std::max<int64_t>(1, (bytes + BYTES_PER_MB - 1) / BYTES_PER_MB);
}

// Tables of `megabytes` (the default ones when that cannot be had); the designed search's,
// when it is in use, seeded from the book again as every new table of it is.
void resize_table(int64_t megabytes, const UciWriter& write) {
    run_with_output_as_info(
        [megabytes] {
            // When the size cannot be had, the default table takes its place. The import below
            // runs in both cases, since the table is new either way.
            if (!search_engines.set_table_bytes(static_cast<uint64_t>(megabytes * BYTES_PER_MB))) {
                std::fputs("not enough memory: the default table is used\n", stdout);
                search_engines.set_default_table();
            }
            reimport_masters_book();
        },
        write);
}

// `flag` is written only for "true" or "false", so a caller may hand in a live setting and a bad
// value leaves it as it was.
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

// A whole number within [low, high]; anything else changes nothing.
bool read_spin(const UciOption& option, int64_t low, int64_t high, int64_t& value) {
    const std::string& text       = option.value;
    // A leading minus is skipped for the digit test, so "-5" is a number, while "-" alone and "+5"
    // are refused.
    const std::size_t digits_from = !text.empty() && text[0] == '-' ? 1 : 0;
    // Eighteen characters stay below the 64-bit limit of about 9.2e18, so std::stoll cannot throw
    // for range.
    if (text.size() <= digits_from || text.size() > 18 ||
        text.find_first_not_of("0123456789", digits_from) != std::string::npos) {
        return false;
    }
    const int64_t number = std::stoll(text);
    if (number < low || number > high) {
        return false;
    }
    // Written only after every check, which lets apply_number pass the live setting itself.
    value = number;
    return true;
}

bool set_style(const std::string& value) {
    if (same_option_name(value, RANDOM_STYLE)) {
        // The flag makes the option list show "random" as the default, while a style is also drawn
        // at once. The 4 must match the number of STYLE_NAMES.
        flags.emotion_random  = 1;
        game.settings.emotion = random_next(random_generator) % 4;
        return true;
    }
    for (std::size_t i = 0; i < STYLE_NAMES.size(); ++i) {
        if (same_option_name(value, STYLE_NAMES[i])) {
            flags.emotion_random  = 0;
            // The setting is the index in STYLE_NAMES, so "aggressive" stores 2; reordering the
            // names would change what each one selects.
            game.settings.emotion = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

void set_own_book(int32_t flag, const UciWriter& write) {
    game.settings.use_book = flag;
    // The book is read when it is switched on and not yet loaded. Switching it off only clears the
    // setting.
    if (flag && !book_state.loaded) {
        run_with_output_as_info(load_book, write);
        mark_book_ranges_stale();
    }
}

void set_book_file(const std::string& path, const UciWriter& write) {
    // load_book takes no argument, so the path has to be stored before it runs.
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

bool apply_hash(const UciOption& option, const UciWriter& write) {
    int64_t megabytes = 0;
    if (!read_spin(option, 1, MAX_HASH_MB, megabytes)) {
        return false;
    }
    resize_table(megabytes, write);
    return true;
}

bool apply_own_book(const UciOption& option, const UciWriter& write) {
    int32_t flag = 0;
    if (!read_check(option, flag)) {
        return false;
    }
    set_own_book(flag, write);
    return true;
}

// Any path is accepted here. Trouble with the file can show only through what the loading prints,
// not as an option that was not set.
bool apply_book_file(const UciOption& option, const UciWriter& write) {
    set_book_file(option.value, write);
    return true;
}

bool apply_quiescence(const UciOption& option, const UciWriter&) {
    return read_check(option, game.settings.quiescence);
}

bool apply_style(const UciOption& option, const UciWriter&) {
    return set_style(option.value);
}

bool apply_search(const UciOption& option, const UciWriter& write) {
    const bool full = same_option_name(option.value, "full");
    if (!full && !same_option_name(option.value, "designed")) {
        return false;
    }
    // A failed selection still returns true: the value was valid, and this message takes the place
    // of the "option not set" answer.
    if (!select_search(full ? SearchKind::FULL : SearchKind::DESIGNED)) {
        write("info string not enough memory: the default table is used");
    }
    return true;
}

// read_check writes an int32_t, so the value goes through a local before it reaches a bool
// setting.
bool apply_flag(const UciOption& option, bool& flag) {
    int32_t value = 0;
    if (!read_check(option, value)) {
        return false;
    }
    flag = value != 0;
    return true;
}

bool apply_number(const UciOption& option, int64_t low, int64_t high, int64_t& number) {
    return read_spin(option, low, high, number);
}

using OptionAction = bool (*)(const UciOption&, const UciWriter&);

// The action is a plain function pointer, so the lambdas in the table can capture nothing and
// reach their settings through globals.
struct OptionEntry {
    std::string_view name;
    OptionAction apply;
};

// clang-format off
const std::array<OptionEntry, 15> VALUED_OPTIONS{{
    {"Hash",            apply_hash},
    {"OwnBook",         apply_own_book},
    {"Book File",       apply_book_file},
    {"Quiescence",      apply_quiescence},
    {"Style",           apply_style},
    {"Search",          apply_search},
    {"Move Overhead",   [](const UciOption& o, const UciWriter&) {
         return apply_number(o, 0, MAX_MOVE_OVERHEAD_MS, uci_settings.move_overhead_ms); }},
    {"UCI_AnalyseMode", [](const UciOption& o, const UciWriter&) {
         return apply_flag(o, uci_settings.analyse_mode); }},
    {"Ponder",          [](const UciOption& o, const UciWriter&) {
         return apply_flag(o, uci_settings.ponder); }},
    {"UCI_Chess960",    [](const UciOption& o, const UciWriter&) {
         uci_settings.last_position.reset();  // the same FEN text may now read otherwise
         return apply_flag(o, uci_settings.chess960); }},
    {"MultiPV",         [](const UciOption& o, const UciWriter&) {
         return apply_number(o, 1, MAX_MULTIPV, uci_settings.multipv); }},
    {"Threads",         [](const UciOption& o, const UciWriter&) {
         int64_t threads = 0;
         // The thread count is handed on only when it is in range.
         if (!apply_number(o, 1, MAX_SEARCH_THREADS, threads)) {
             return false;
         }
         search_engines.set_threads(static_cast<int>(threads));
         return true; }},
    {"Clear Hash",      [](const UciOption&, const UciWriter& write) {
         clear_search_tables(write);
         return true; }},
    {"UCI_LimitStrength", [](const UciOption& o, const UciWriter&) {
         bool on = false;
         if (!apply_flag(o, on)) {
             return false;
         }
         strength_limit.set_enabled(on);
         return true; }},
    {"UCI_Elo",         [](const UciOption& o, const UciWriter&) {
         int64_t elo = 0;
         // The range is checked first, so set_elo sees only values within it; a refusal by either
         // one is reported.
         return read_spin(o, MIN_LIMITED_ELO, MAX_LIMITED_ELO, elo) && strength_limit.set_elo(elo); }},
}};
// clang-format on

// Applies one option; false for an unknown name or a value that does not fit the option.
bool apply_valued_option(const UciOption& option, const UciWriter& write) {
    for (const OptionEntry& entry : VALUED_OPTIONS) {
        if (same_option_name(option.name, entry.name)) {
            return entry.apply(option, write);
        }
    }
    return false;
}

}  // namespace

void settle_hash_size() {
    const uint64_t start_up = uint64_t{DEFAULT_HASH_ENTRIES} * sizeof(Move);
    // The start-up table goes to DEFAULT_HASH_MB, and any other size is rounded up to whole
    // megabytes.
    const int64_t megabytes =
        search_engines.table_bytes() == start_up ? DEFAULT_HASH_MB : hash_megabytes();
    // A size that is already whole is left alone, since a resize would replace the tables.
    if (search_engines.table_bytes() != static_cast<uint64_t>(megabytes * BYTES_PER_MB)) {
        resize_table(megabytes, [](std::string_view) {});
    }
}

// The names and ranges printed here must agree with VALUED_OPTIONS: an option listed only here
// would be answered as not set.
void write_uci_options(const UciWriter& write) {
    const auto check = [](int32_t flag) { return flag ? "true" : "false"; };
    write("option name Hash type spin default " + std::to_string(hash_megabytes()) + " min 1 max " +
          std::to_string(MAX_HASH_MB));
    write("option name Clear Hash type button");
    write(std::string("option name OwnBook type check default ") + check(game.settings.use_book));
    write("option name Book File type string default " + book_file_path());
    write(std::string("option name Quiescence type check default ") +
          check(game.settings.quiescence));
    // The value indexes STYLE_NAMES below, so it is held to 0 to 3 to keep the read inside the
    // array.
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
    write("option name Threads type spin default 1 min 1 max " +
          std::to_string(MAX_SEARCH_THREADS));
    write("option name UCI_AnalyseMode type check default false");
    write(std::string("option name Search type combo default ") +
          (flags.full_search ? "full" : "designed") + " var full var designed");
    write("option name Ponder type check default false");
    write("option name MultiPV type spin default 1 min 1 max " + std::to_string(MAX_MULTIPV));
    write(std::string("option name UCI_LimitStrength type check default ") +
          (strength_limit.enabled() ? "true" : "false"));
    write("option name UCI_Elo type spin default " + std::to_string(strength_limit.elo()) +
          " min " + std::to_string(MIN_LIMITED_ELO) + " max " + std::to_string(MAX_LIMITED_ELO));
    write("option name UCI_Chess960 type check default false");
}

void clear_search_tables(const UciWriter& write) {
    // The clearing comes before the import, which would otherwise have its entries wiped.
    search_engines.clear_tables();
    run_with_output_as_info(reimport_masters_book, write);
    // sizeof covers the whole member only while it is an array; for a pointer it would give just
    // the pointer's size.
    std::memset(search_state.ply_best_moves, 0, sizeof search_state.ply_best_moves);
}

void apply_uci_option(const UciOption& option, const UciWriter& write) {
    if (!apply_valued_option(option, write)) {
        write("info string option not set: " + option.name);
    }
}

void run_with_output_as_info(const std::function<void()>& action, const UciWriter& write) {
    // Text already buffered belongs to the real output. Left unflushed, it would land in the
    // capture file and come out as info strings.
    std::fflush(stdout);
    std::FILE* captured = std::tmpfile();
    // The duplicate keeps the real output reachable for the way back. Without a temporary file it
    // is -1, and the test below then stops before fileno sees a null pointer.
    const int saved     = captured != nullptr ? dup(STDOUT_FILENO) : -1;
    if (saved < 0 || dup2(fileno(captured), STDOUT_FILENO) < 0) {
        action();  // nowhere to put the messages: they go out as they are
        std::fflush(stdout);
    } else {
        action();
        // The buffer must reach the file before the descriptor is switched back, or the captured
        // text would go out raw.
        std::fflush(stdout);
        // The real output returns before any line is passed on, because `write` may itself print
        // to standard output.
        dup2(saved, STDOUT_FILENO);
        // Writing left the file position at the end, so reading has to start over from the top.
        std::rewind(captured);
        char line[256];
        // fgets takes at most 255 characters at a time, so a line of 300 becomes two info strings,
        // of 255 and 45 characters.
        while (std::fgets(line, sizeof line, captured) != nullptr) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
                text.pop_back();
            }
            // Blank lines are dropped rather than sent as empty info strings.
            if (!text.empty()) {
                write("info string " + text);
            }
        }
    }
    // Both branches end here, so the duplicate is also closed when dup2 failed.
    if (saved >= 0) {
        close(saved);
    }
    if (captured != nullptr) {
        std::fclose(captured);
    }
}
