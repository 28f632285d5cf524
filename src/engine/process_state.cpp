// The reset of every layer's state, in the order start-up sets it.
#include "engine/process_state.h"

#include "core/file_writes.h"
#include "xboard/ponder.h"

void reset_process_state() {
    random_seed(random_generator, 1);
    fill_key_table(key_table, random_generator);

    reset_session_flags();
    reset_search_state();
    reset_book_state();
    reset_search_input();
    reset_pondering();
    reset_uci_settings();
    set_file_writes(FileWrites::ON);
    game.settings = startup_settings();
    search_engines.reset();
    new_game();
}
