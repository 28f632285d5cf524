// Start-up and the command loop: the process-wide state in its fixed order, the banner,
// the settings file, the books, then commands from the input until "quit".
#include "engine/startup.h"

#include "book/book_file.h"
#include "book/book_import.h"
#include "core/engine_settings.h"
#include "core/file_writes.h"
#include "core/names.h"
#include "core/silent_output.h"
#include "core/whole_file.h"
#include "engine/command_interpreter.h"
#include "engine/process_state.h"
#include "game/display.h"
#include "game/tables.h"
#include "search/engine_search.h"
#include "search/search_clock.h"
#include "uci/uci_session.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

void empty_file(const char* name) {
    write_file_when_allowed([name] { write_whole_file(name, [](std::FILE*) { return true; }); });
}

void print_banner() {
    std::printf("%s\n", ENGINE_BANNER);
    std::fflush(stdout);
    std::fputs("\nIf you delete me, the \"Tirabel\" game will not work!\n", stdout);
    std::fputs("\nPlease read txt file. There is a information about settings, control,\n"
               "and graphic interface.\n",
               stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

// Runs the settings file through the interpreter, or creates it with the two default
// settings and applies them.
void read_settings_file() {
    std::FILE* settings = std::fopen(SETTINGS_FILE_NAME, "r");
    if (settings != nullptr) {
        run_command_lines(file_line_source(settings), false);
        std::fclose(settings);
        return;
    }
    write_file_when_allowed([] {
        write_whole_file(SETTINGS_FILE_NAME, [](std::FILE* created) {
            return std::fputs("quiescentsearch on\nusebook on\n", created) >= 0;
        });
    });
    game.settings.quiescence = 1;
    game.settings.use_book   = 1;
}

// An engine started by a front end from another directory, or installed, finds its book
// beside its executable or in its installed data folder when the working directory has none.
void locate_book_file() {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(BOOK_FILE_NAME, error)) {
        return;
    }
    std::vector<fs::path> places;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        places.push_back(program.parent_path());
        places.push_back(program.parent_path().parent_path() / "share" / "quodrel");
    }
#ifdef ENGINE_DATA_DIR
    places.emplace_back(ENGINE_DATA_DIR);
#endif
    for (const fs::path& place : places) {
        const fs::path candidate = place / BOOK_FILE_NAME;
        if (fs::is_regular_file(candidate, error)) {
            set_book_file_path(candidate.string());
            return;
        }
    }
}

// The book, and the masters' moves in the designed search's table. A UCI start leaves the
// table empty: the full search plays there, and the table is filled once the designed search
// is selected.
void load_books(StartMode mode) {
    std::fputs("Loading master's book...\n", stdout);
    if (game.settings.use_book) {
        load_book();
    } else {
        discard_book();
    }
    if (mode == StartMode::CONSOLE) {
        reimport_masters_book();
    }
    std::fputs("loaded\n", stdout);
}

void start_up(StartMode mode) {
    // The key table comes from the generator's initial state, so that it is the same in
    // every run; only then is the generator seeded from the calendar.
    random_seed(random_generator, 1);
    fill_key_table(key_table, random_generator);
    random_seed(random_generator, static_cast<uint32_t>(std::time(nullptr)));

    reset_search_state();
    search_state.search_start_clock = processor_clock();
    game.settings                   = startup_settings();
    reset_session_flags();
    search_engines.reset();
    empty_file(COMMAND_LOG_NAME);
    empty_file(SEARCH_LOG_NAME);
    game.settings.emotion = 3;
    new_game();

    print_banner();
    read_settings_file();
    flags.startup_complete = 1;
    locate_book_file();
    load_books(mode);
    show_board();
}

// The first word of a line, up to the first blank.
std::string first_word(const std::string& line) {
    const char* blanks      = " \t\r\n\v\f";
    const std::size_t start = line.find_first_not_of(blanks);
    if (start == std::string::npos) {
        return "";
    }
    return line.substr(start, line.find_first_of(blanks, start) - start);
}

// The console's start-up writes wait for the first command: "uci" there makes the session a
// UCI one, which writes nothing; any other command keeps the console's files.
void settle_file_writes(const std::string& line) {
    if (file_writes() != FileWrites::DEFERRED) {
        return;
    }
    const std::string word = first_word(line);
    if (!word.empty()) {
        set_file_writes(word == "uci" ? FileWrites::OFF : FileWrites::ON);
    }
}

}  // namespace

int run_engine(const LineSource& input, StartMode mode) {
    if (mode == StartMode::UCI) {
        set_file_writes(FileWrites::OFF);
        run_silently([] { start_up(StartMode::UCI); });  // nothing is printed before "uci"
        flags.protocol = ProtocolMode::UCI;
    } else {
        set_file_writes(FileWrites::DEFERRED);
        start_up(StartMode::CONSOLE);
    }
    if (!flags.quit_requested && mode == StartMode::CONSOLE) {
        // "uci" ends the console's loop: the rest of the input is UCI.
        run_command_lines(
            [&input](std::string& line) {
                if (flags.protocol == ProtocolMode::UCI || !input(line)) {
                    return false;
                }
                settle_file_writes(line);
                return true;
            },
            true);
    }
    if (file_writes() == FileWrites::DEFERRED) {
        set_file_writes(FileWrites::ON);  // a console session without a command
    }
    if (!flags.quit_requested && flags.protocol == ProtocolMode::UCI) {
        run_uci_loop(input);
    }
    release_hash_table(hash_table);
    return 0;
}
