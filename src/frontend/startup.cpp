// Start-up and the command loop: the process-wide state in its fixed order, the banner,
// the settings file, the books, then commands from the input until "quit".
#include "frontend/startup.h"

#include "book/book_file.h"
#include "book/book_import.h"
#include "frontend/command_interpreter.h"
#include "frontend/engine_settings.h"
#include "frontend/input_reader.h"
#include "process_state.h"
#include "records/board_display.h"
#include "search/search_clock.h"

#include <cstring>
#include <ctime>

namespace {

void empty_file(const char* name) {
    std::FILE* file = std::fopen(name, "w");
    if (file != nullptr) {
        std::fclose(file);
    }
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

// Hands every word of `stream` to the interpreter until its end. With `stop_at_quit` the
// word "quit" ends the loop.
void run_commands(std::FILE* stream, bool stop_at_quit) {
    char word[COMMAND_WORD_CHARS + 1];
    for (;;) {
        std::memset(word, 0, sizeof word);
        if (read_word(stream, word, COMMAND_WORD_CHARS) != 0) {
            return;
        }
        interpret_command(stream, word);
        if (stop_at_quit && std::strcmp(word, "quit") == 0) {
            return;
        }
    }
}

// Runs the settings file through the interpreter, or creates it with the two default
// settings and applies them.
void read_settings_file() {
    std::FILE* settings = std::fopen(SETTINGS_FILE_NAME, "r");
    if (settings != nullptr) {
        run_commands(settings, false);
        std::fclose(settings);
        return;
    }
    std::FILE* created = std::fopen(SETTINGS_FILE_NAME, "w");
    if (created != nullptr) {
        std::fputs("quiescentsearch on\nusebook on\n", created);
        std::fclose(created);
    }
    engine_settings.quiescence = 1;
    engine_settings.use_book   = 1;
}

void load_books() {
    std::fputs("Loading master's book...\n", stdout);
    if (engine_settings.use_book) {
        load_book();
    } else {
        discard_book();
    }
    import_masters_book();
    std::fputs("loaded\n", stdout);
}

}  // namespace

int run_engine(std::FILE* input) {
    // The key table comes from the generator's initial state, so that it is the same in
    // every run; only then is the generator seeded from the calendar.
    random_seed(random_generator, 1);
    fill_key_table(key_table, random_generator);
    random_seed(random_generator, static_cast<uint32_t>(std::time(nullptr)));

    time_scale             = 100;
    search_start_clock     = processor_clock();
    hash_table.entry_count = DEFAULT_HASH_ENTRIES;
    engine_settings        = startup_settings();
    reset_process_flags();
    allocate_hash_table(hash_table, hash_table.entry_count);
    empty_file(COMMAND_LOG_NAME);
    empty_file(SEARCH_LOG_NAME);
    engine_settings.emotion = 3;
    new_game();
    start_history(game_position);

    print_banner();
    read_settings_file();
    startup_complete = 1;
    load_books();
    show_board();

    run_commands(input, true);
    release_hash_table(hash_table);
    return 0;
}
