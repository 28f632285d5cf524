// The command loop: whole lines from a line source, each line's words run as commands whose
// arguments come from the rest of that line only.
#include "core/line_limits.h"
#include "engine/command_interpreter.h"
#include "game/game.h"
#include "game/input_reader.h"
#include "xboard/analysis.h"
#include "xboard/ponder.h"

#include <cstdio>
#include <cstring>
#include <string>

bool interpret_line(const std::string& line, bool stop_at_quit) {
    if (line.empty()) {
        return false;
    }
    // The line is the command's whole world: its arguments can never run into the next one.
    std::string copy  = line;
    std::FILE* stream = fmemopen(copy.data(), copy.size(), "r");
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
        interpret_command(stream, word);
        stop = flags.quit_requested || (stop_at_quit && std::strcmp(word, "quit") == 0);
    }
    std::fclose(stream);
    return stop;
}

void run_command_lines(const LineSource& source, bool stop_at_quit) {
    std::string line;
    while (!flags.quit_requested && source(line)) {
        if (line == OVERLONG_LINE) {
            // Refused whole: acting on part of it could do what the line never said.
            if (flags.protocol != ProtocolMode::UCI) {
                std::printf("Error (line too long): more than %zu characters, ignored\n",
                            MAX_LINE_CHARS);
                std::fflush(stdout);
            }
            continue;
        }
        if (interpret_line(line, stop_at_quit)) {
            return;
        }
        analyse_if_asked();
        ponder_if_asked();
    }
}
