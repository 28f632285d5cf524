// The console thinking display (header, one line per iteration, closing blank line) and
// the search log line written after each searched engine move.
#include "game/thinking_output.h"

#include "core/file_writes.h"
#include "core/names.h"
#include "core/whole_file.h"
#include "game/game.h"
#include "search/search_state.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

// Callers pass values widened from int32_t, so the negation cannot overflow even for INT32_MIN.
int64_t magnitude(int64_t value) {
    return value < 0 ? -value : value;
}

bool thinking_shown() {
    return console_mode() && flags.visual_thinking == 1;
}

// Appends to `out` at `used` within `size`, never past the end.
void append(char* out, std::size_t size, std::size_t& used, const char* format, auto... values) {
    if (used >= size) {
        return;
    }
    int written = 0;
    if constexpr (sizeof...(values) == 0) {
        // Going through "%s" keeps a percent sign in plain text from being taken as a conversion.
        written = std::snprintf(out + used, size - used, "%s", format);  // plain text
    } else {
        written = std::snprintf(out + used, size - used, format, values...);
    }
    // snprintf returns the length it wanted, not what fitted, so `used` is pulled back to the
    // terminator: with size 10, used 8 and 5 characters wanted, 13 becomes 9. Later calls then
    // have room for the terminator alone and add nothing.
    if (written > 0) {
        used += static_cast<std::size_t>(written);
        if (used >= size) {
            used = size - 1;
        }
    }
}

}  // namespace

void print_thinking_header() {
    if (!thinking_shown()) {
        return;
    }
    // The time column starts two characters later with quiescence on, because " 6+12." takes two
    // more than " 6. ".
    std::fputs(game.settings.quiescence ? "ply:    time:   time left:  nodes:\n"
                                        : "ply:  time:    time left:  nodes:\n",
               stdout);
}

// `out` must hold THINKING_LINE_SIZE bytes. The line is built whether or not the display is on;
// print_thinking_line makes that check.
void format_thinking_line(char* out, int depth, int32_t time, int extension, int32_t time_left) {
    constexpr std::size_t size = THINKING_LINE_SIZE;
    std::size_t used           = 0;
    out[0]                     = '\0';

    append(out, size, used, "%2d", depth);
    if (game.settings.quiescence) {
        append(out, size, used, "+%2d.", extension);
    } else {
        append(out, size, used, ". ");
    }

    // Times are in hundredths: 1205 splits into 12 and 5, and the extra "0" below makes it 12.05
    // instead of 12.5.
    const int64_t whole = static_cast<int64_t>(time) / 100;
    const int64_t rest  = static_cast<int64_t>(time) - 100 * whole;
    append(out, size, used, "  %4" PRId64 ".", whole);
    if (rest < 10) {
        append(out, size, used, "0");
    }
    append(out, size, used, "%" PRId64 "  ", rest);

    const int64_t left_whole = static_cast<int64_t>(time_left) / 100;
    const int64_t left_rest  = magnitude(static_cast<int64_t>(time_left) - 100 * left_whole);
    // The sign is written by hand because division truncates toward zero: -50 gives a whole part
    // of 0, which would print as 0.50 instead of -0.50.
    if (time_left < 0) {
        char negative[24];
        std::snprintf(negative, sizeof negative, "-%" PRId64, magnitude(left_whole));
        append(out, size, used, "%5s", negative);
    } else {
        append(out, size, used, "%5" PRId64, left_whole);
    }
    append(out, size, used, ".%02" PRId64 "  ", left_rest);

    append(out, size, used, "%8" PRId64 " ", search_state.node_count);
    // The node limit flag counts only in LEVEL_NODES, whereas running out of time marks the line
    // in every mode.
    if (search_state.time_up == 1 ||
        (game.settings.level_mode == LEVEL_NODES && search_state.node_limit_hit == 1)) {
        append(out, size, used, "CANCELED");
    }
    append(out, size, used, "\n");
}

void print_thinking_line(int depth, int32_t time, int extension, int32_t time_left) {
    if (!thinking_shown()) {
        return;
    }
    char line[THINKING_LINE_SIZE];
    format_thinking_line(line, depth, time, extension, time_left);
    std::fputs(line, stdout);
}

void print_thinking_end() {
    if (!thinking_shown()) {
        return;
    }
    std::fputs("\n", stdout);
}

void format_search_log_line(char* out, int depth, int extension, int32_t time, int32_t time_left) {
    constexpr std::size_t size = SEARCH_LOG_LINE_SIZE;
    std::size_t used           = 0;
    out[0]                     = '\0';

    append(out, size, used, "%d. ply=%d", game.settings.engine_moves, depth);
    if (game.settings.quiescence) {
        append(out, size, used, "+%d", extension);
    }
    // Each mode logs its own fields: a depth search its time but no time left, a node search
    // neither.
    switch (game.settings.level_mode) {
    case LEVEL_DEPTH:
        append(out, size, used, " time=%d levelmode=depth\n", time);
        break;
    case LEVEL_NODES:
        append(out, size, used, " levelmode=nodes");
        if (search_state.node_limit_hit == 1) {
            append(out, size, used, " TRUNCATED");
        }
        append(out, size, used, "\n");
        break;
    default:  // time, and time with a depth cap
        append(out, size, used, " time=%d timeleft=%d", time, time_left);
        if (search_state.time_up == 1) {
            append(out, size, used, " TRUNCATED");
        }
        append(out, size, used, "\n");
        break;
    }
}

void write_search_log_line(int depth, int extension, int32_t time, int32_t time_left) {
    char line[SEARCH_LOG_LINE_SIZE];
    format_search_log_line(line, depth, extension, time, time_left);
    append_search_log(line);
}

void append_search_log(const char* text) {
    if (file_writes() == FileWrites::OFF) {
        return;
    }
    // The closure owns a copy of the text, so the write does not depend on the caller's buffer,
    // which in write_search_log_line is a local array.
    write_file_when_allowed(
        [line = std::string(text)] { append_whole_text(SEARCH_LOG_NAME, line.c_str()); });
}
