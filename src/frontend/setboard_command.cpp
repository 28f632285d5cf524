// The "setboard" command: a position from the six fields of a FEN text.
#include "frontend/command_interpreter.h"
#include "frontend/fen_setup.h"
#include "frontend/input_reader.h"
#include "process_state.h"
#include "records/board_display.h"

#include <cstring>

void setboard_command(std::FILE* stream) {
    new_game();
    char field[ARGUMENT_WORD_CHARS + 1];

    // A field missing at the end of the stream reads as empty: nothing is placed from it.
    if (read_word_argument(stream, field) == 0) {
        parse_fen_placement(game_position, field);
    }

    game_position.side_to_move = WHITE;
    if (read_word_argument(stream, field) == 0 && std::strcmp(field, "b") == 0) {
        game_position.side_to_move = BLACK;
    }

    if (read_word_argument(stream, field) != 0) {
        field[0] = '\0';
    }
    parse_fen_castling(game_position, field);

    if (read_word_argument(stream, field) != 0) {
        std::strcpy(field, "-");
    }
    // A first character that names no file of the board means no en passant file.
    const int8_t en_passant       = parse_fen_en_passant(field);
    game_position.en_passant_file = (en_passant >= 0 && en_passant <= 7) ? en_passant : -1;

    // The halfmove clock and the move number are read and logged but not used: the
    // fifty-move count starts afresh with the set-up position.
    int32_t halfmove_clock = 0;
    read_number_argument(stream, halfmove_clock);
    read_word_argument(stream, field);

    start_history(game_position);
    out_of_book = 1;
    show_board();
}
