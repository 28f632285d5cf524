// The file commands: a board or a game read from a file or written to one; the names come
// quoted or as one word, and only regular files are read.
#include "console/file_commands.h"

#include "core/whole_file.h"
#include "game/command_log.h"
#include "game/display.h"
#include "game/game.h"
#include "game/input_reader.h"
#include "game/setup.h"
#include "records/board_files.h"

#include <filesystem>
#include <functional>
#include <system_error>

namespace {

// Reads and logs the file name argument into `name`; false when the stream held none.
bool read_named_file(std::FILE* stream, char (&name)[FILE_NAME_CHARS + 1]) {
    if (read_file_name_argument(stream, name, FILE_NAME_CHARS) != 0) {
        return false;
    }
    log_command_line(name);
    return true;
}

// The named file opened for reading; nullptr when the stream held no name or the file cannot
// be opened. Only a regular file is read: a device or a pipe could feed the board reader an
// endless word.
std::FILE* open_named_file(std::FILE* stream) {
    char name[FILE_NAME_CHARS + 1];
    if (!read_named_file(stream, name)) {
        return nullptr;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error)) {
        return nullptr;
    }
    return std::fopen(name, "r");
}

// Writes the named file whole (see write_whole_file); "Saved" at the console only when every
// byte went to the disk. A file that cannot be written gets no message, as one that cannot be
// opened never did, and the old file, if any, stays as it was.
void save_named_file(std::FILE* stream, const std::function<void(std::FILE*)>& write) {
    char name[FILE_NAME_CHARS + 1];
    if (!read_named_file(stream, name)) {
        return;
    }
    const bool saved = write_whole_file(name, [&write](std::FILE* file) {
        write(file);
        return true;  // the stream's own errors are caught by the writer
    });
    if (saved && console_mode()) {
        std::fputs("Saved\n", stdout);
        std::fflush(stdout);
    }
}

// "loadboard" and "loadgame": the board file, and for a game its settings line.
int load_command(std::FILE* stream, bool with_settings) {
    if (std::FILE* file = open_named_file(stream)) {
        const SetupStatus status = set_position_from_board_file(file, with_settings);
        std::fclose(file);
        if (status != SetupStatus::OK) {
            report_setup_refusal(status);
            return 1;
        }
        show_board();
    }
    return 1;
}

}  // namespace

int loadboard_command(std::FILE* stream) {
    return load_command(stream, false);
}

int saveboard_command(std::FILE* stream) {
    save_named_file(stream, [](std::FILE* file) { write_board_file(file, game.position); });
    return 1;
}

int loadgame_command(std::FILE* stream) {
    return load_command(stream, true);
}

int savegame_command(std::FILE* stream) {
    save_named_file(stream, [](std::FILE* file) {
        write_board_file(file, game.position);
        std::fputs("\n", file);
        write_settings_line(file, game.settings);
    });
    return 1;
}
