// Feeding a whole command stream to the interpreter in-process, line by line and word by
// word as the command loop reads standard input, for the fuzz target and the randomised
// stream test. A few
// guards keep every input short and inside its working directory:
//
// - Time runs ten million times faster (`time_scale`, which the full search's limits follow
//   too): every timed search stops after its first iteration or soon after, hints
//   included, and the clock arithmetic still runs.
// - Every search stops after FUZZ_NODE_CAP nodes once its first iteration is done (each
//   iteration of the designed search), whatever its level and position: a depth-limited
//   search of a position full of queens ends as quickly as any other.
// - Before each word the settings that decide how long a search runs are brought back into
//   a small range (depth at most 3, a node budget of at most 5000, times of a few minutes).
//   The commands themselves still see every number the stream holds; only the next search
//   runs short. This holds whatever set them: the level commands, "undo" restoring an old
//   block, or "loadgame" reading a damaged file.
// - "uci" keeps the table at 1 MB rather than UCI's 16 MB.
// - "sethashtable" gets at most 2048 KB and "memory" at most 2 MB; a larger or negative
//   size (nearly 4 GB) is read and dropped, since allocating it tests the machine, not the
//   engine.
// - The stream ends where the command loop would end: "quit", or the undo limit under
//   XBoard.
#pragma once

#include "engine/command_interpreter.h"
#include "engine/process_state.h"
#include "game/input_reader.h"
#include "game/line_source.h"
#include "game/tables.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace command_stream {

constexpr int32_t FAST_TIME_SCALE  = 10000000;
constexpr int32_t MAX_FUZZ_DEPTH   = 3;
constexpr int32_t MAX_FUZZ_NODES   = 5000;
constexpr int32_t MAX_FUZZ_TIME    = 30000;
constexpr int32_t MAX_FUZZ_COUNT   = 1000;
constexpr int32_t MAX_FUZZ_HASH_KB = 2048;
constexpr int64_t FUZZ_NODE_CAP    = 100;
constexpr const char* SMALL_BOOK   = "d2d4d7d5c2c4e7e6b1c3g8f6\n"
                                     "e2e4c7c5g1f3d7d6d2d4c5d4f3d4\n"
                                     "e2e4e7e5g1f3b8c6f1b5a7a6\n"
                                     "e2e4e7e5g1f3b8c6f1c4\n"
                                     "g1f3\n";

inline int32_t clamp_value(int32_t value, int32_t low, int32_t high) {
    return std::min(std::max(value, low), high);
}

// Brings the settings that steer the next search back into a range where it ends quickly.
inline void keep_searches_short() {
    EngineSettings& s       = game.settings;
    s.depth_limit           = clamp_value(s.depth_limit, -MAX_FUZZ_DEPTH, MAX_FUZZ_DEPTH);
    s.last_depth            = clamp_value(s.last_depth, -MAX_FUZZ_DEPTH, MAX_FUZZ_DEPTH);
    s.node_limit            = std::min(s.node_limit, MAX_FUZZ_NODES);
    s.base_time             = clamp_value(s.base_time, -MAX_FUZZ_TIME, MAX_FUZZ_TIME);
    s.increment             = clamp_value(s.increment, -MAX_FUZZ_TIME, MAX_FUZZ_TIME);
    s.time_used             = clamp_value(s.time_used, -MAX_FUZZ_TIME, MAX_FUZZ_TIME);
    s.engine_moves          = clamp_value(s.engine_moves, -MAX_FUZZ_COUNT, MAX_FUZZ_COUNT);
    s.control_period        = clamp_value(s.control_period, -MAX_FUZZ_COUNT, MAX_FUZZ_COUNT);
    s.moves_per_control     = clamp_value(s.moves_per_control, -MAX_FUZZ_COUNT, MAX_FUZZ_COUNT);
    search_state.time_scale = FAST_TIME_SCALE;
    search_state.node_cap   = FUZZ_NODE_CAP;
}

// "sethashtable" or "memory" with its size read here: a size within 0..`largest` is passed
// on to the command on a stream of its own; anything else is dropped. A size that is no
// number reaches the command as an empty stream, so that it reads nothing.
inline void run_table_size_command(std::FILE* stream, char* word, int32_t largest) {
    int32_t kb     = 0;
    char sign_read = 0;
    char text[32]  = "";
    if (read_number(stream, kb, sign_read) == 0) {
        if (kb < 0 || kb > largest) {
            return;
        }
        std::snprintf(text, sizeof text, "%d", kb);
    }
    std::FILE* argument = fmemopen(text, std::max<size_t>(std::strlen(text), 1), "r");
    if (argument == nullptr) {
        return;
    }
    interpret_command(argument, word);
    std::fclose(argument);
}

// Runs the words of one line as the command loop does, each with the guards above; returns
// true when the loop would stop.
inline bool run_guarded_line(std::string line) {
    if (line.empty()) {
        return false;
    }
    std::FILE* stream = fmemopen(line.data(), line.size(), "r");
    if (stream == nullptr) {
        return false;
    }
    bool stop = false;
    char word[COMMAND_WORD_CHARS + 1];
    while (!stop) {
        std::memset(word, 0, sizeof word);
        if (read_word(stream, word, COMMAND_WORD_CHARS) != 0) {
            break;
        }
        keep_searches_short();
        if (std::strcmp(word, "sethashtable") == 0 || std::strcmp(word, "memory") == 0) {
            const bool in_kb = word[0] == 's';
            run_table_size_command(stream, word,
                                   in_kb ? MAX_FUZZ_HASH_KB : MAX_FUZZ_HASH_KB / 1024);
            continue;
        }
        if (std::strcmp(word, "uci") == 0) {
            // UCI's table of 16 MB would be allocated and filled for every such input: the
            // full search gets its 1 MB table (emptied in place) as the one UCI keeps.
            select_search(SearchKind::FULL);
            search_engines.set_table_bytes(uint64_t{1} << 20);
        }
        interpret_command(stream, word);
        stop = flags.quit_requested || std::strcmp(word, "quit") == 0;
    }
    std::fclose(stream);
    return stop;
}

// Reads lines from `stream` until its end or until the loop would stop.
inline void run_command_stream(std::FILE* stream) {
    std::string line;
    while (read_line(stream, line)) {
        if (run_guarded_line(line)) {
            return;
        }
    }
}

// The process state as the command loop first sees it, in the current directory: state at
// its start-up values, start-up passed, the small book in place, time running fast.
inline void start_fresh_engine() {
    std::FILE* book = std::fopen("quodrelmasters.book", "w");
    if (book != nullptr) {
        std::fputs(SMALL_BOOK, book);
        std::fclose(book);
    }
    reset_process_state();
    flags.startup_complete  = 1;
    search_state.time_scale = FAST_TIME_SCALE;
    search_state.node_cap   = FUZZ_NODE_CAP;
}

// Runs `size` bytes (any bytes, zeros included) as one command stream.
inline void run_command_bytes(const uint8_t* data, size_t size) {
    if (size == 0) {
        return;
    }
    std::vector<char> copy(data, data + size);
    std::FILE* stream = fmemopen(copy.data(), copy.size(), "r");
    if (stream == nullptr) {
        return;
    }
    run_command_stream(stream);
    std::fclose(stream);
}

}  // namespace command_stream
