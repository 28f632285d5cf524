// Set-ups of the game from FEN text and from board files.
#include "game/setup.h"

#include "board/history.h"
#include "book/book_state.h"
#include "game/display.h"
#include "game/game.h"
#include "records/board_files.h"

namespace {

// The game becomes `pos`: fresh per-game records, out of the book.
void adopt_setup(const Position& pos) {
    // Callers get here only after the checks have passed, so a refused set-up never reaches this
    // reset.
    reset_game_records();
    game.position          = pos;
    book_state.out_of_book = 1;
}

}  // namespace

SetupStatus set_position_from_fen(const std::string& fen, bool chess960) {
    Position pos;
    // The text is parsed into a local position, which keeps the game untouched on refusal.
    const SetupStatus status = setup_from_fen(fen, pos, chess960);
    if (status == SetupStatus::OK) {
        adopt_setup(pos);
    }
    return status;
}

SetupStatus set_position_from_board_file(std::FILE* file, bool with_settings) {
    Position pos;
    read_board_file(file, pos);
    const SetupStatus status = tidy_and_check_setup(pos);
    if (status != SetupStatus::OK) {
        return status;
    }
    // The history is started on the local position, so the copy made by adopt_setup already
    // carries it.
    start_history(pos);
    adopt_setup(pos);
    if (with_settings) {
        // Read last, from where the board left off in the same stream.
        read_settings_line(file, game.settings);
    }
    return status;
}

void report_setup_refusal(SetupStatus status) {
    // UCI mode matches neither branch and stays silent.
    if (xboard_protocol()) {
        print_line("tellusererror Illegal position");
    } else if (console_mode()) {
        std::printf("Illegal position: %s\n", setup_status_text(status));
        std::fflush(stdout);
    }
}
