// The settings commands and the level lock.
#include "console/settings_commands.h"

#include "book/book_file.h"
#include "book/book_import.h"
#include "book/book_lookup.h"
#include "book/book_state.h"
#include "core/int_range.h"
#include "game/command_log.h"
#include "game/game.h"
#include "game/input_reader.h"
#include "game/tables.h"
#include "options/options.h"
#include "search/engine_search.h"
#include "search/hash_table.h"

#include <cstring>
#include <string>

namespace {

// Reads an "on"/"off" argument into `flag`. Returns 1 for a known word, else 0.
int read_switch(std::FILE* stream, int32_t& flag) {
    // `flag` is written only when the word is exactly "on" or "off" in lower case. Any other word,
    // or none, leaves the caller's value as it was.
    char argument[ARGUMENT_WORD_CHARS + 1];
    if (read_word_argument(stream, argument) != 0) {
        return 0;
    }
    if (std::strcmp(argument, "on") == 0) {
        flag = 1;
        return 1;
    }
    if (std::strcmp(argument, "off") == 0) {
        flag = 0;
        return 1;
    }
    return 0;
}

// Prints the refusal of a level command when the level is locked; returns 1 when it did.
int refuse_locked_level() {
    if (!flags.level_locked) {
        return 0;
    }
    std::fputs("level locked!\n", stdout);
    std::fflush(stdout);
    return 1;
}

// Reads a "%d" number at the front of `text`; returns 0 and advances `text`, or -1.
int parse_number_prefix(const char*& text, int64_t& value) {
    // Parsing runs on a copy of the pointer, so a failure leaves both `text` and `value`
    // untouched. A sign with no digit after it counts as a failure.
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9') {
        return -1;
    }
    int64_t magnitude = 0;
    while (*p >= '0' && *p <= '9') {
        // Once the magnitude reaches 2^32 further digits are skipped but not added, so the 64-bit
        // value cannot overflow however long the number is. "99999999999" stops growing at
        // 9999999999, and the clamp then gives 2147483647.
        if (magnitude < (int64_t{1} << 32)) {
            magnitude = magnitude * 10 + (*p - '0');
        }
        ++p;
    }
    value = clamp_to_int32(negative ? -magnitude : magnitude);
    text  = p;
    return 0;
}

void print_level_log(int32_t moves, const char* base, int32_t increment,
                     const std::string& fraction) {
    // Room for the base and the fraction at ARGUMENT_WORD_CHARS each. The other 32 bytes cover two
    // 32-bit numbers of up to 11 characters, the separators and the terminator.
    char line[2 * ARGUMENT_WORD_CHARS + 32];
    if (fraction.empty()) {
        std::snprintf(line, sizeof line, "%d %s %d", moves, base, increment);
    } else {
        std::snprintf(line, sizeof line, "%d %s %d.%s", moves, base, increment, fraction.c_str());
    }
    log_command_line(line);
}

// The digits after the decimal point of an increment in seconds ("0.3", as the protocol's
// level sends it), read when a point follows the whole seconds; "" when none does.
std::string read_increment_fraction(std::FILE* stream) {
    std::string digits;
    int c = std::getc(stream);
    // Only a point directly after the whole seconds belongs to the increment. Any other character
    // goes back to the stream for the next reader.
    if (c != '.') {
        if (c != EOF) {
            std::ungetc(c, stream);
        }
        return digits;
    }
    for (c = std::getc(stream); c >= '0' && c <= '9'; c = std::getc(stream)) {
        // Digits past the limit are still consumed, so they are not left in the stream, but they
        // are not stored. This bound is what lets the fraction fit the log line.
        if (digits.size() < ARGUMENT_WORD_CHARS) {
            digits.push_back(static_cast<char>(c));
        }
    }
    if (c != EOF) {
        std::ungetc(c, stream);
    }
    // A bare point, as in "5.", gives "0", so an empty result always means that there was no
    // point.
    return digits.empty() ? "0" : digits;
}

// Centiseconds of the first two digits after the point ("3" is 30, "25" is 25, "333" is 33).
int32_t fraction_centis(const std::string& digits) {
    // Padding with zeros makes two digits certain, and digits after the second are cut off, not
    // rounded.
    const std::string two = (digits + "00").substr(0, 2);
    return (two[0] - '0') * 10 + (two[1] - '0');
}

}  // namespace

int visual_thinking_command(std::FILE* stream) {
    int32_t flag = flags.visual_thinking;
    if (!read_switch(stream, flag)) {
        return 0;
    }
    flags.visual_thinking = flag;
    return 1;
}

int sound_command(std::FILE* stream) {
    int32_t flag = flags.sound_on;
    if (!read_switch(stream, flag)) {
        return 0;
    }
    flags.sound_on = flag;
    return 1;
}

int level_lock_command(std::FILE* stream) {
    int32_t flag = flags.level_locked;
    if (!read_switch(stream, flag)) {
        return 0;
    }
    flags.level_locked = flag;
    return 1;
}

int level_mode_command(std::FILE* stream) {
    char argument[ARGUMENT_WORD_CHARS + 1];
    // The word is read before the lock is tested, so that a refused command does not leave its
    // argument in the stream.
    const int read = read_word_argument(stream, argument);
    if (refuse_locked_level()) {
        return 1;
    }
    // clang-format off
    struct ModeWord { const char* word; int32_t mode; };
    constexpr ModeWord MODES[] = {
        {"time", LEVEL_TIME}, {"depth", LEVEL_DEPTH}, {"time&depth", LEVEL_TIME_AND_DEPTH},
        {"depth&time", LEVEL_TIME_AND_DEPTH}, {"nodes", LEVEL_NODES},
    };
    // clang-format on
    int known = 0;
    // `argument` is looked at only after a successful read.
    if (read == 0) {
        for (const ModeWord& entry : MODES) {
            if (std::strcmp(argument, entry.word) == 0) {
                game.settings.level_mode = entry.mode;
                known                    = 1;
                break;
            }
        }
    }
    // Even an unknown word lets the next search start from the bottom.
    game.settings.last_depth = 0;
    return known;
}

int nodes_command(std::FILE* stream) {
    int32_t nodes  = 0;
    const int read = read_number_argument(stream, nodes);
    if (refuse_locked_level() || read != 0) {
        return 1;
    }
    game.settings.node_limit = nodes;
    game.settings.level_mode = LEVEL_NODES;
    return 1;
}

int depth_command(std::FILE* stream) {
    int32_t depth  = 0;
    const int read = read_number_argument(stream, depth);
    if (refuse_locked_level() || read != 0) {
        return 1;
    }
    game.settings.depth_limit = depth;
    // A depth limit given in pure time mode is added to the clock, not put in its place. In the
    // other modes only the limit changes.
    if (game.settings.level_mode == LEVEL_TIME) {
        game.settings.level_mode = LEVEL_TIME_AND_DEPTH;
    }
    // A depth above the maximum is replaced after being stored: 50 becomes 37, and the message
    // tells the user.
    if (depth > MAX_DEPTH_LIMIT) {
        game.settings.depth_limit = MAX_DEPTH_LIMIT;
        std::printf("To deep!. Truncated to %d\n", MAX_DEPTH_LIMIT);
        std::fflush(stdout);
    }
    return 1;
}

int level_command(std::FILE* stream) {
    // The three fields are logged as one line; an unreadable number ends the command
    // there and leaves its text in the stream.
    int32_t moves = 0;
    char sign     = 0;
    if (read_number(stream, moves, sign) != 0) {
        // When the read fails with a sign in hand, that sign is logged as the whole line.
        if (sign != 0) {
            const char text[2] = {sign, '\0'};
            log_command_line(text);
        }
        // Called only for its message here: the command ends with 1 whether or not the level is
        // locked.
        refuse_locked_level();
        return 1;
    }
    char base[ARGUMENT_WORD_CHARS + 1];
    if (read_word(stream, base, ARGUMENT_WORD_CHARS) != 0) {
        char line[16];
        std::snprintf(line, sizeof line, "%d", moves);
        log_command_line(line);
        refuse_locked_level();
        return 1;
    }
    int32_t increment = 0;
    if (read_number(stream, increment, sign) != 0) {
        char line[ARGUMENT_WORD_CHARS + 32];
        // Without a sign the shorter format is used and the extra argument is ignored, which
        // printf allows.
        std::snprintf(line, sizeof line, sign != 0 ? "%d %s %c" : "%d %s", moves, base, sign);
        log_command_line(line);
        refuse_locked_level();
        return 1;
    }
    const std::string fraction = read_increment_fraction(stream);
    // The line is logged before the lock is tested, so a refused level command appears in the log
    // too.
    print_level_log(moves, base, increment, fraction);
    if (refuse_locked_level()) {
        return 1;
    }
    int32_t base_time = 0;
    // The base is parsed before any setting is written, so a base that does not begin with a
    // number leaves the whole level unchanged.
    if (parse_level_base(base, base_time) != 0) {
        return 1;
    }
    if (moves > 0) {
        game.settings.moves_per_control = moves;
        game.settings.control_period    = 1;
    }
    game.settings.base_time = base_time;
    // The sum is made in 64 bits because a large increment times 100 would overflow 32. The
    // fraction takes the sign of the whole seconds: 2.25 gives 200 + 25 = 225, and -1.5 gives -100
    // - 50 = -150.
    const int64_t centis =
        int64_t{increment} * 100 +
        (fraction.empty() ? 0 : (increment < 0 ? -1 : 1) * fraction_centis(fraction));
    game.settings.increment = clamp_to_int32(centis);
    // The counterpart of the step in depth_command: a clock given in pure depth mode joins the
    // depth limit, which stays in force.
    if (game.settings.level_mode == LEVEL_DEPTH) {
        game.settings.level_mode = LEVEL_TIME_AND_DEPTH;
    }
    return 1;
}

int quiescent_search_command(std::FILE* stream) {
    int32_t flag    = game.settings.quiescence;
    const int known = read_switch(stream, flag);
    if (flags.level_locked || !known) {
        return 0;
    }
    game.settings.quiescence = flag;
    return 1;
}

int use_book_command(std::FILE* stream) {
    int32_t flag    = game.settings.use_book;
    const int known = read_switch(stream, flag);
    if (flags.level_locked || !known) {
        return 0;
    }
    game.settings.use_book = flag;
    // The book is loaded on the first "on" after start-up. Before start-up is complete only the
    // setting is stored, and "off" does not unload anything here.
    if (flag && !book_state.loaded && flags.startup_complete) {
        std::fputs("Loading master's book...\n", stdout);
        load_book();
        // The new ranges cover the whole tables while the game may already have moves.
        mark_book_ranges_stale();
        std::fputs("loaded\n\n", stdout);
        std::fflush(stdout);
    }
    return 1;
}

int emotion_command(std::FILE* stream) {
    char argument[ARGUMENT_WORD_CHARS + 1];
    const int read = read_word_argument(stream, argument);
    if (flags.level_locked || read != 0) {
        return 0;
    }
    // The index of the matching name is itself the stored emotion, so the order of STYLE_CHOICES
    // matters. The loop stops before RANDOM_STYLE, so that entry cannot be chosen here.
    for (int32_t emotion = 0; emotion < RANDOM_STYLE; ++emotion) {
        if (argument == STYLE_CHOICES[emotion]) {
            game.settings.emotion = emotion;
            return 1;
        }
    }
    return 0;
}

int emotion_random_command(std::FILE* stream) {
    int32_t flag    = flags.emotion_random;
    const int known = read_switch(stream, flag);
    if (flags.level_locked || !known) {
        return 0;
    }
    flags.emotion_random = flag;
    return 1;
}

int set_hash_table_command(std::FILE* stream) {
    int32_t kb = 0;
    if (read_number_argument(stream, kb) != 0) {
        return 1;
    }
    resize_hash_table(kb);
    return 1;
}

int parse_level_base(const char* field, int32_t& centiseconds) {
    const char* p   = field;
    int64_t minutes = 0;
    if (parse_number_prefix(p, minutes) != 0) {
        return -1;
    }
    int64_t seconds = 0;
    // Seconds are optional and not limited to 59. "1:30" gives (60 + 30) * 100 = 9000, "0:90"
    // gives the same, and "5:" counts as five minutes, 30000.
    if (*p == ':') {
        ++p;
        if (parse_number_prefix(p, seconds) != 0) {
            seconds = 0;
        }
    }
    centiseconds = clamp_to_int32((minutes * 60 + seconds) * 100);
    return 0;
}

int searchmode_command(std::FILE* stream) {
    char argument[ARGUMENT_WORD_CHARS + 1];
    if (read_word_argument(stream, argument) != 0) {
        return 0;
    }
    // Lower-casing first makes this command accept its words in either case, unlike the on/off
    // switches.
    for (char* c = argument; *c != '\0'; ++c) {
        *c = (*c >= 'A' && *c <= 'Z') ? static_cast<char>(*c - 'A' + 'a') : *c;
    }
    // The index is cast straight to SearchKind, so SEARCH_CHOICES must list its names in the order
    // of that enum.
    for (std::size_t kind = 0; kind < std::size(SEARCH_CHOICES); ++kind) {
        if (argument == SEARCH_CHOICES[kind]) {
            select_search(static_cast<SearchKind>(kind));
            return 1;
        }
    }
    return 0;
}
