// The XBoard front end's commands beyond the engine's own: the handshake with its features,
// ping, thinking output, the clocks, the table size, the game's end, and the console's help.
#include "xboard/xboard_commands.h"

#include "book/book_state.h"
#include "core/names.h"
#include "game/command_log.h"
#include "game/game.h"
#include "game/input_reader.h"
#include "game/tables.h"
#include "search/engine_search.h"
#include "xboard/xboard_options.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// What the engine does beyond the first three features; each is implemented here or in the
// session. "feature done=1" comes after them.
constexpr const char* ADDED_FEATURES[] = {
    "ping=1",
    "memory=1",
    "time=1",
    "colors=0",
    "analyze=1",
    "playother=1",
    "sigterm=0",
    "reuse=1",
    "debug=1",
    "smp=1",
    "variants=\"normal,fischerandom\"",
};

void print_feature(const char* text) {
    std::printf("feature %s\n", text);
    std::fflush(stdout);
}

// Reads a number argument into `value`; false (and `value` unchanged) when none stands there.
bool number_argument(std::FILE* stream, int32_t& value) {
    return read_number_argument(stream, value) == 0;
}

}  // namespace

int protover_command(std::FILE* stream) {
    int32_t version = 0;
    number_argument(stream, version);
    std::printf("feature myname=\"%s\"\n", ENGINE_BANNER);
    std::fflush(stdout);
    print_feature("sigint=0");
    print_feature("setboard=1");
    for (const char* feature : ADDED_FEATURES) {
        print_feature(feature);
    }
    print_option_features();
    print_feature("done=1");
    return 1;
}

int feature_answer_command(std::FILE* stream) {
    skip_rest_of_line(stream);
    return 1;
}

int ping_command(std::FILE* stream) {
    char word[ARGUMENT_WORD_CHARS + 1] = {};
    if (read_word_argument(stream, word) != 0) {
        std::fputs("pong\n", stdout);
    } else {
        std::printf("pong %s\n", word);
    }
    std::fflush(stdout);
    return 1;
}

int post_command(std::FILE*) {
    flags.post_thinking = 1;
    return 1;
}

int nopost_command(std::FILE*) {
    flags.post_thinking = 0;
    return 1;
}

int time_command(std::FILE* stream) {
    int32_t centis = 0;
    if (number_argument(stream, centis)) {
        flags.clock.engine_centis = centis;
        flags.clock.known         = 1;
    }
    return 1;
}

int otim_command(std::FILE* stream) {
    int32_t centis = 0;
    if (number_argument(stream, centis)) {
        flags.clock.opponent_centis = centis;
    }
    return 1;
}

int st_command(std::FILE* stream) {
    int32_t seconds = 0;
    if (number_argument(stream, seconds)) {
        flags.clock.seconds_per_move = std::clamp<int32_t>(seconds, 0, INT32_MAX / 100);
    }
    return 1;
}

int memory_command(std::FILE* stream) {
    int32_t megabytes = 0;
    if (!number_argument(stream, megabytes)) {
        return 1;
    }
    // Front ends send the size before every game; a table of that size stays as it is.
    const int32_t kb       = memory_kilobytes(megabytes);
    const uint32_t entries = static_cast<uint32_t>(uint64_t{static_cast<uint32_t>(kb)} * 1024 / 12);
    if (uint64_t{entries} * 12 == search_engines.table_bytes()) {
        return 1;
    }
    resize_memory_table(kb);
    return 1;
}

int cores_command(std::FILE* stream) {
    int32_t cores = 0;
    if (number_argument(stream, cores)) {
        search_engines.set_threads(std::clamp<int32_t>(cores, 1, MAX_SEARCH_THREADS));
    }
    return 1;
}

int playother_command(std::FILE*) {
    flags.force_mode            = 0;
    book_state.forced           = 0;
    game.settings.engine_colour = ENGINE_WHITE * ((game.position.side_to_move ^ 1) + 1);
    return 1;
}

int result_command(std::FILE* stream) {
    skip_rest_of_line(stream);
    flags.force_mode            = 1;
    game.settings.engine_colour = ENGINE_NONE;
    return 1;
}

int variant_command(std::FILE* stream) {
    char name[ARGUMENT_WORD_CHARS + 1] = {};
    if (read_word_argument(stream, name) != 0) {
        return 1;
    }
    if (std::strcmp(name, "fischerandom") == 0 || std::strcmp(name, "normal") == 0) {
        flags.chess960 = name[0] == 'f' ? 1 : 0;
    } else {
        std::printf("Error (unsupported variant): %s\n", name);
        std::fflush(stdout);
    }
    return 1;
}

int ignored_command(std::FILE*) {
    return 1;
}

int ignored_line_command(std::FILE* stream) {
    skip_rest_of_line(stream);
    return 1;
}
