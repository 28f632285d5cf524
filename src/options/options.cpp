// The option table and its setters. Each setter reaches the setting that the option's name
// says (the game's settings, the book, the tables, the strength limit or OptionValues) and
// returns the messages of what it did.
#include "options/options.h"

#include "book/book_file.h"
#include "book/book_lookup.h"
#include "book/book_source.h"
#include "book/book_state.h"
#include "core/random.h"
#include "game/game.h"
#include "game/tables.h"
#include "protocol/conversation_log.h"
#include "search/engine_search.h"
#include "search/hash_table.h"
#include "search/search_state.h"
#include "search/strength_limit.h"
#include "strong/nnue/network.h"

#include <algorithm>
#include <array>
#include <cstring>

OptionValues option_values;

// The conversation log's path is not a field of OptionValues, so assigning a fresh struct cannot
// reset it and it needs its own call. Settings held elsewhere, such as the book, the hash size,
// the threads and the strength limit, keep their values here.
void reset_option_values() {
    option_values = OptionValues{};
    set_conversation_log("");
}

namespace {

// 64 bits wide, so that megabyte counts multiplied by it are worked out in 64 bits.
constexpr int64_t BYTES_PER_MB = int64_t{1} << 20;
// A table that cannot be had at the size asked keeps the largest size that could be had.
std::string no_memory_reply() {
    // The shift rounds down, whereas hash_in_force rounds up: a table of 1.5 MB is reported as 1
    // here and shown as 2 there.
    const uint64_t megabytes = search_engines.table_bytes() >> 20;
    return "not enough memory: a table of " + std::to_string(megabytes) + " MB is used\n";
}

OptionValue flag(bool on) {
    return {on, 0, {}};
}

OptionValue number(int64_t value) {
    return {false, value, {}};
}

OptionValue hash_in_force() {
    const auto bytes = static_cast<int64_t>(search_engines.table_bytes());
    // Rounds up to whole megabytes: 1.5 MB is 1572864 bytes, plus 1048575 makes 2621439, and the
    // division gives 2. The floor of 1 matches the smallest value that the Hash entry in OPTIONS
    // accepts.
    return number(std::max<int64_t>(1, (bytes + BYTES_PER_MB - 1) / BYTES_PER_MB));
}

// UCI's tables are whole megabytes; XBoard's "Hash" is its "memory" command in another form,
// with that command's messages.
std::string set_hash(const OptionValue& value) {
    std::string said;
    if (flags.protocol != ProtocolMode::UCI) {
        // A Hash of 16 is passed on as 16384. The product is narrowed to 32 bits, so MAX_HASH_MB
        // has to stay below 2097152 for it to fit.
        resize_memory_table(static_cast<int32_t>(value.number * 1024), &said);
        return said;
    }
    if (!search_engines.set_table_bytes(static_cast<uint64_t>(value.number * BYTES_PER_MB))) {
        said = no_memory_reply();
    }
    // Runs after a refused size too, because the refusal may still have left a table of a
    // different size.
    reimport_masters_book(&said);
    return said;
}

std::string clear_hash(const OptionValue&) {
    return clear_search_tables();
}

OptionValue own_book_in_force() {
    return flag(game.settings.use_book != 0);
}

std::string set_own_book(const OptionValue& value) {
    std::string said;
    game.settings.use_book = value.flag ? 1 : 0;
    // The book is read when the option is switched on and none is loaded yet. Switching off leaves
    // a loaded book in place, so switching on again reads nothing.
    if (value.flag && !book_state.loaded) {
        load_book_by_content(&said);
        mark_book_ranges_stale();
    }
    return said;
}

OptionValue book_file_in_force() {
    return {false, 0, book_file_path()};
}

std::string set_book_file(const OptionValue& value) {
    std::string said;
    // The path has to be set first, since the load below is given no path of its own. The load
    // happens whether or not OwnBook is on.
    set_book_file_path(value.text);
    load_book_by_content(&said);  // only read: a GUI's book is never rewritten
    mark_book_ranges_stale();
    reimport_masters_book(&said);
    return said;
}

OptionValue eval_file_in_force() {
    return {false, 0, full::network_in_use()};
}

// The full search's network from a file (the built-in name for the built-in one). A file that
// is missing or fails its checks is refused and the network in use stays; a new network
// empties the tables, whose entries hold the old one's scores.
std::string set_eval_file(const OptionValue& value) {
    // The returned text is the reason for a refusal, and empty means the network was taken.
    // Returning early on a refusal keeps the table entries, which still match the network in use.
    const std::string refused = full::load_network_file(value.text);
    if (!refused.empty()) {
        return refused + "\n";
    }
    search_engines.clear_tables();
    return "network " + full::network_in_use() + " in use\n";
}

OptionValue quiescence_in_force() {
    return flag(game.settings.quiescence != 0);
}

std::string set_quiescence(const OptionValue& value) {
    game.settings.quiescence = value.flag ? 1 : 0;
    return {};
}

OptionValue style_in_force() {
    // While the random flag is set this reports "random", although emotion holds the style
    // actually drawn. The clamp keeps the number a valid index, because shown_value looks it up in
    // the choices without a check.
    return number(flags.emotion_random ? RANDOM_STYLE : std::clamp(game.settings.emotion, 0, 3));
}

std::string set_style(const OptionValue& value) {
    const bool random     = value.number == RANDOM_STYLE;
    flags.emotion_random  = random ? 1 : 0;
    // "random" also draws a style at once, so that emotion stays within 0..3 and never holds 4: a
    // draw of 10 gives 10 % 4 = 2, "aggressive". A fixed style takes no number from the generator.
    game.settings.emotion = random ? static_cast<int32_t>(random_next(random_generator) % 4)
                                   : static_cast<int32_t>(value.number);
    return {};
}

OptionValue search_in_force() {
    return number(flags.full_search ? 1 : 0);
}

std::string set_search(const OptionValue& value) {
    // The cast relies on SEARCH_CHOICES being in the order of SearchKind. A false return is told
    // to the user as a shortage of memory.
    return select_search(static_cast<SearchKind>(value.number)) ? "" : no_memory_reply();
}

// Gives the start-up constant and not option_values.move_overhead_ms, so the default shown stays
// 30 after the option has been changed.
OptionValue overhead_default() {
    return number(DEFAULT_MOVE_OVERHEAD_MS);
}

std::string set_threads(const OptionValue& value) {
    search_engines.set_threads(static_cast<int>(value.number));
    return {};
}

OptionValue limit_in_force() {
    return flag(strength_limit.enabled());
}

std::string set_limit(const OptionValue& value) {
    strength_limit.set_enabled(value.flag);
    return {};
}

OptionValue elo_in_force() {
    return number(strength_limit.elo());
}

std::string set_elo(const OptionValue& value) {
    strength_limit.set_elo(value.number);
    return {};
}

// Shown values and setters that several options share.
OptionValue shown_off() {
    return flag(false);
}

OptionValue shown_one() {
    return number(1);
}

// UCI's way of showing an empty string, which also turns the log off when sent back.
constexpr const char* EMPTY_TEXT = "<empty>";

OptionValue debug_log_in_force() {
    const std::string path = conversation_log_path();
    return {false, 0, path.empty() ? EMPTY_TEXT : path};
}

std::string set_debug_log(const OptionValue& value) {
    // Both "<empty>" and a text of no characters end up as the empty path.
    const std::string path = value.text == EMPTY_TEXT ? "" : value.text;
    if (!set_conversation_log(path)) {
        // The path is cut to 200 characters to bound the length of the message.
        return "Debug Log File: " + path.substr(0, 200) + " cannot be opened; nothing is logged\n";
    }
    return {};
}

// The field is a template argument because Option::set is a plain function pointer and can carry
// no state. Each field thus gets a function of its own.
template <bool OptionValues::*FIELD> std::string set_flag(const OptionValue& value) {
    option_values.*FIELD = value.flag;
    return {};
}

template <int64_t OptionValues::*FIELD> std::string set_number(const OptionValue& value) {
    option_values.*FIELD = value.number;
    return {};
}

// clang-format off
const Option OPTIONS[] = {
    // UCI name, XBoard name, type, min, max, choices, shown as default, setter
    {"Search", "Search", OptionType::COMBO, 0, 0, SEARCH_CHOICES, search_in_force, set_search},
    {"Style", "Style", OptionType::COMBO, 0, 0, STYLE_CHOICES, style_in_force, set_style},
    {"Hash", "Hash", OptionType::SPIN, 1, MAX_HASH_MB, {}, hash_in_force, set_hash},
    {"Clear Hash", "", OptionType::BUTTON, 0, 0, {}, nullptr, clear_hash},
    {"OwnBook", "", OptionType::CHECK, 0, 0, {}, own_book_in_force, set_own_book},
    {"Book File", "", OptionType::STRING, 0, 0, {}, book_file_in_force, set_book_file},
    {"Quiescence", "", OptionType::CHECK, 0, 0, {}, quiescence_in_force, set_quiescence},
    {"Move Overhead", "", OptionType::SPIN, 0, MAX_MOVE_OVERHEAD_MS, {}, overhead_default,
     set_number<&OptionValues::move_overhead_ms>},
    {"Threads", "", OptionType::SPIN, 1, MAX_SEARCH_THREADS, {}, shown_one, set_threads},
    {"EvalFile", "EvalFile", OptionType::STRING, 0, 0, {}, eval_file_in_force, set_eval_file},
    {"UCI_AnalyseMode", "", OptionType::CHECK, 0, 0, {}, shown_off,
     set_flag<&OptionValues::analyse_mode>},
    {"Ponder", "", OptionType::CHECK, 0, 0, {}, shown_off, set_flag<&OptionValues::ponder>},
    {"MultiPV", "", OptionType::SPIN, 1, MAX_MULTIPV, {}, shown_one,
     set_number<&OptionValues::multipv>},
    {"UCI_LimitStrength", "Limit Strength", OptionType::CHECK, 0, 0, {}, limit_in_force,
     set_limit},
    {"UCI_Elo", "Elo", OptionType::SPIN, MIN_LIMITED_ELO, MAX_LIMITED_ELO, {}, elo_in_force,
     set_elo},
    {"UCI_Chess960", "", OptionType::CHECK, 0, 0, {}, shown_off,
     set_flag<&OptionValues::chess960>},
    {"UCI_ShowWDL", "", OptionType::CHECK, 0, 0, {}, shown_off,
     set_flag<&OptionValues::show_wdl>},
    {"Debug Log File", "", OptionType::STRING, 0, 0, {}, debug_log_in_force, set_debug_log},
};
// clang-format on

bool same_text(std::string_view a, std::string_view b, bool any_case) {
    // Folds A to Z and leaves other characters alone, so the result does not depend on the locale.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return any_case ? lower(x) == lower(y) : x == y;
           });
}

// A whole decimal number, a minus sign allowed; false for anything else.
bool read_number(std::string_view text, int64_t& value) {
    const std::size_t digits_from = !text.empty() && text[0] == '-' ? 1 : 0;
    // A lone "-" has size 1 with digits_from 1 and is refused, as is an empty text. At most 18
    // characters are taken, so std::stoll below cannot overflow and throw. A plus sign or a space
    // is refused too.
    if (text.size() <= digits_from || text.size() > 18 ||
        text.find_first_not_of("0123456789", digits_from) != std::string_view::npos) {
        return false;
    }
    value = std::stoll(std::string(text));
    return true;
}

std::string choice_list(const Option& option) {
    std::string list;
    for (std::size_t i = 0; i < option.choices.size(); ++i) {
        // The first item is tested before the last, so a single choice gets no separator. The five
        // styles read "calm, normal, aggressive, mixed or random".
        list.append(i == 0                           ? ""
                    : i + 1 == option.choices.size() ? " or "
                                                     : ", ")
            .append(option.choices[i]);
    }
    return list;
}

}  // namespace

std::span<const Option> all_options() {
    if (tuning_options().empty()) {
        return OPTIONS;
    }
    // Built once, on the first call that finds tuning options, and not changed afterwards. The
    // spans returned here and the pointers from the find functions therefore stay valid.
    static const std::vector<Option> with_tuning = [] {
        std::vector<Option> options(std::begin(OPTIONS), std::end(OPTIONS));
        options.insert(options.end(), tuning_options().begin(), tuning_options().end());
        return options;
    }();
    return with_tuning;
}

const Option* find_uci_option(std::string_view name) {
    for (const Option& option : all_options()) {
        // Entries with no UCI name are skipped, otherwise an empty name would match one of them.
        if (!option.uci_name.empty() && same_text(name, option.uci_name, true)) {
            return &option;
        }
    }
    return nullptr;
}

const Option* find_xboard_option(std::string_view name) {
    for (const Option& option : all_options()) {
        if (!option.xboard_name.empty() && name == option.xboard_name) {
            return &option;
        }
    }
    return nullptr;
}

// The return value alone tells whether the text was accepted: `value` may already be overwritten
// on a refusal, and `why` is filled for a check or a spin even on success.
bool read_option_value(const Option& option, std::string_view text, const ValueSpelling& spelling,
                       OptionValue& value, std::string& why) {
    switch (option.type) {
    case OptionType::CHECK:
        // The flag becomes true on the "on" word. Any other text makes it false, and the return
        // below then accepts it only if it is the "off" word.
        value.flag = same_text(text, spelling.on, spelling.any_case);
        why        = std::string(spelling.on) + " or " + std::string(spelling.off);
        return value.flag || same_text(text, spelling.off, spelling.any_case);
    case OptionType::SPIN:
        why = "a whole number from " + std::to_string(option.min) + " to " +
              std::to_string(option.max);
        // The number is parsed before its range is tested, so 0 for Threads is stored in
        // value.number and then refused.
        return read_number(text, value.number) && value.number >= option.min &&
               value.number <= option.max;
    case OptionType::COMBO:
        for (std::size_t i = 0; i < option.choices.size(); ++i) {
            // In UCI's spelling "Aggressive" matches and gives index 2, while XBoard's needs the
            // exact letters.
            if (same_text(text, option.choices[i], spelling.any_case)) {
                value.number = static_cast<int64_t>(i);
                return true;
            }
        }
        why = choice_list(option);
        return false;
    case OptionType::STRING:
        value.text = std::string(text);
        return true;
    case OptionType::BUTTON:
        // Whatever text comes with a button is ignored.
        return true;
    }
    return false;
}

std::string shown_value(const Option& option, const ValueSpelling& spelling) {
    // Clear Hash has no function to show a value, so the pointer is tested before it is called.
    if (option.shown == nullptr) {
        return {};
    }
    const OptionValue value = option.shown();
    switch (option.type) {
    case OptionType::CHECK:
        return std::string(value.flag ? spelling.on : spelling.off);
    case OptionType::SPIN:
        return std::to_string(value.number);
    case OptionType::COMBO:
        return std::string(option.choices[static_cast<std::size_t>(value.number)]);
    case OptionType::STRING:
        return value.text;
    case OptionType::BUTTON:
        break;
    }
    return {};
}

// Carriage returns at a line's end are dropped before the test for emptiness: "a\r\n\r\nb" gives
// "a" and "b".
std::vector<std::string> message_lines(const std::string& message) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end  = message.find('\n', start);
        // A last line without a newline runs to the end of the message. Start then becomes size +
        // 1, which ends the loop.
        end              = end == std::string::npos ? message.size() : end;
        std::string line = message.substr(start, end - start);
        while (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

// A table of exactly the start-up size becomes DEFAULT_HASH_MB, and another size is rounded up,
// 20.5 MB to 21. set_hash picks its way of resizing by flags.protocol, so the protocol has to be
// UCI by now for the size to be set in exact bytes.
void settle_hash_size() {
    const uint64_t start_up = uint64_t{DEFAULT_HASH_ENTRIES} * sizeof(Move);
    const int64_t megabytes =
        search_engines.table_bytes() == start_up ? DEFAULT_HASH_MB : hash_in_force().number;
    // A table that already has the right size is left alone, which spares a resize and a new
    // import of the masters' book.
    if (search_engines.table_bytes() != static_cast<uint64_t>(megabytes * BYTES_PER_MB)) {
        set_hash(number(megabytes));  // its messages are not shown
    }
}

std::string clear_search_tables() {
    // Emptying comes before the import, since the other order would wipe whatever the import had
    // put into the tables.
    search_engines.clear_tables();
    std::string said;
    reimport_masters_book(&said);
    // These moves are kept in search_state, outside the tables, so clear_tables is followed by
    // this separate wipe. The sizeof covers them all only as long as ply_best_moves is an array
    // and not a pointer.
    std::memset(search_state.ply_best_moves, 0, sizeof search_state.ply_best_moves);
    return said;
}
