// The "setboard" command: a position from the six fields of a FEN text on its line.
#include "game/command_log.h"
#include "game/display.h"
#include "game/game.h"
#include "game/input_reader.h"
#include "game/setup.h"

#include <string>

void setboard_command(std::FILE* stream) {
    // Each field is read and logged; a field missing from the line takes its default.
    std::string fen;
    char field[ARGUMENT_WORD_CHARS + 1];
    for (int i = 0; i < 4; ++i) {
        if (read_word_argument(stream, field) != 0) {
            break;
        }
        fen += field;
        fen += ' ';
    }
    // The halfmove clock and the move number are read and logged but not used: the
    // fifty-move count starts afresh with the set-up position.
    int32_t halfmove_clock = 0;
    read_number_argument(stream, halfmove_clock);
    read_word_argument(stream, field);

    const SetupStatus status = set_position_from_fen(fen, flags.chess960 != 0);
    if (status != SetupStatus::OK) {
        report_setup_refusal(status);
        return;
    }
    show_board();
}
