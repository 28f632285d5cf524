// The command log: every command word and argument the engine reads is appended to it.
#include "game/command_log.h"

#include "core/file_writes.h"
#include "core/names.h"
#include "core/whole_file.h"
#include "game/input_reader.h"

#include <cstdio>
#include <string>

// Arguments are logged only after a successful read, and the log gets the value the engine took,
// not the raw input. The closure holds its own copy of the line, so it does not depend on the
// caller's buffer.
void log_command_line(const char* text) {
    if (file_writes() == FileWrites::OFF) {
        return;
    }
    write_file_when_allowed(
        [line = std::string(text) + "\n"] { append_whole_text(COMMAND_LOG_NAME, line.c_str()); });
}

int read_word_argument(std::FILE* stream, char* buffer) {
    if (read_word(stream, buffer, ARGUMENT_WORD_CHARS) != 0) {
        return -1;
    }
    log_command_line(buffer);
    return 0;
}

int read_number_argument(std::FILE* stream, int32_t& value) {
    char sign_read = 0;
    if (read_number(stream, value, sign_read) != 0) {
        if (sign_read != 0) {
            const char text[2] = {sign_read, '\0'};
            log_command_line(text);
        }
        return -1;
    }
    // The longest value, "-2147483648", takes 11 characters and a terminator, so 16 bytes hold any
    // int32_t.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    log_command_line(text);
    return 0;
}
