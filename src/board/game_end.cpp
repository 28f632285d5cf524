// The end of the game: mate and stalemate found by looking for a legal move, and the result
// lines for them and for the draws raised while moves are made.
#include "board/game_end.h"

#include "board/attacks.h"
#include "board/move_generation.h"
#include "process_state.h"
#include "records/board_display.h"

#include <cstdio>

namespace {

// Shows the final position to a person at the console (the picture is silent while the game
// is over), then prints the result line.
void announce_one_draw(const char* line) {
    game_position.game_over = 0;
    show_board();
    game_position.game_over = 1;
    std::printf("%s\n", line);
    std::fflush(stdout);
}

}  // namespace

int test_game_end() {
    MoveList moves;
    generate_moves(game_position, moves, -1, 1, 0, 0);
    if (moves.count > 0) {
        return 1;
    }
    if (game_position.game_over) {
        announce_draw();
    } else {
        announce_mate_or_stalemate();
    }
    return 0;
}

void announce_draw() {
    if (game_position.draw_by_repetition == 1) {
        announce_one_draw("1/2-1/2 {Draw by triple repetition}");
    }
    if (game_position.draw_by_fifty_moves == 1) {
        announce_one_draw("1/2-1/2 {Draw by 50 move rule}");
    }
    if (game_position.draw_by_material == 1) {
        announce_one_draw("1/2-1/2 {Draw by insufficient material}");
    }
}

void announce_mate_or_stalemate() {
    if (game_position.game_over) {
        return;
    }
    const int white_to_move = game_position.side_to_move == WHITE;
    if (side_to_move_in_check(game_position) == 1) {
        std::printf("%s\n", white_to_move ? "0-1 {Black mates}" : "1-0 {White mates}");
        std::fflush(stdout);
        if (xboard_mode) {
            return;
        }
        const int32_t engine = engine_settings.engine_colour;
        if (engine <= 0) {
            std::printf("\n");
            return;
        }
        if ((engine == ENGINE_WHITE && white_to_move) ||
            (engine == ENGINE_BLACK && !white_to_move)) {
            std::printf("Congratulations! You win!\n");
        } else {
            print_line("You Lose!");
            std::printf("\n");
        }
        return;
    }
    std::printf("1/2-1/2 {Stalemate}\n");
    std::fflush(stdout);
    if (!xboard_mode) {
        std::printf("Stalemate!\n");
        std::fflush(stdout);
        std::printf("\n");
    }
}

void print_line(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}
