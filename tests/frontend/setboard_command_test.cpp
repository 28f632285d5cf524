// The "setboard" command: its six fields read from the command stream.
#include "frontend/command_interpreter.h"
#include "frontend/fen_setup.h"
#include "frontend/input_reader.h"
#include "process_state.h"
#include "support/test_support.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// Runs "setboard" on the fields in `fields` and returns the standard output.
std::string setboard(const std::string& fields) {
    // The stream starts behind the command word, where the interpreter would hand it over.
    return capture_with_stream(fields, [](std::FILE* stream) { setboard_command(stream); });
}

class SetboardCommandTest : public EngineTest {
  protected:
    // The base set-up goes first so that the mode chosen here is not overwritten by it. Under
    // XBoard, setboard does not print the board.
    void SetUp() override {
        EngineTest::SetUp();
        xboard_mode = 1;
    }
};

TEST_F(SetboardCommandTest, TheInitialPositionLeavesTheBook) {
    Position initial;
    set_initial_position(initial);
    // Values unlike the start-up ones and one saved ply, so that the checks below can tell what
    // setboard clears from what it keeps.
    engine_settings.depth_limit   = 7;
    force_mode                    = 1;
    engine_settings.engine_colour = ENGINE_BLACK;
    push_undo();

    EXPECT_EQ(setboard("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), "");
    EXPECT_EQ(std::memcmp(game_position.board, initial.board, 64), 0);
    // Queen 9, rooks 10, bishops 6, knights 6 and pawns 8 make 39; the king adds nothing.
    EXPECT_EQ(game_position.white_material, 39);
    EXPECT_EQ(game_position.black_pawns, 8);
    EXPECT_EQ(game_position.side_to_move, WHITE);
    // The history restarts with the position just set up as its only entry.
    EXPECT_EQ(game_position.history_count, 1);
    // The book is left even though the squares equal those of a new game.
    EXPECT_EQ(out_of_book, 1);
    EXPECT_EQ(undo_history.head, 0) << "nothing left to undo";
    EXPECT_EQ(pop_undo(), -1);
    EXPECT_EQ(game_move_text.length, 0);
    // Neither force mode nor the engine's colour nor the level changes.
    EXPECT_EQ(force_mode, 1);
    EXPECT_EQ(engine_settings.engine_colour, ENGINE_BLACK);
    EXPECT_EQ(engine_settings.depth_limit, 7);
}

// Only "b" or "B" gives Black; "x" falls back to White. Castling letters count in any order up to
// a '-': in "kK-Q" the Q is not taken. The en passant field yields a file from 0 to 7 for a to h
// in either case, and -1 for anything else.
TEST_F(SetboardCommandTest, SideCastlingAndEnPassantFields) {
    struct FieldCase {
        const char* fields;
        int side;
        int castling[4];  // white right, white left, black right, black left
        int en_passant;
    };
    // Kings and rooks stand on their home squares. The trailing space separates this field from
    // the row's text.
    const char* placement = "r3k2r/pppp1ppp/8/8/4P3/8/PPPP1PPP/R3K2R ";
    // clang-format off
    const FieldCase cases[] = {
        {"b KQkq e3 0 1",  BLACK, {1, 1, 1, 1}, 4},
        {"b KQk E3 0 1",   BLACK, {1, 1, 1, 0}, 4},
        {"w - - 40 20",    WHITE, {0, 0, 0, 0}, -1},
        {"x Qq -- 0 1",    WHITE, {0, 1, 0, 1}, -1},
        {"B kK-Q a6 0 1",  WHITE, {1, 0, 1, 0}, 0},
        {"b qkQK h3 0 1",  BLACK, {1, 1, 1, 1}, 7},
        {"b KQkq z3 0 1",  BLACK, {1, 1, 1, 1}, -1},
        {"b KQkq 3 0 1",   BLACK, {1, 1, 1, 1}, -1},
    };
    // clang-format on
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.fields);
        reset_process_state();
        // The reset also takes back the mode chosen in SetUp, so it is set again for each row.
        xboard_mode = 1;
        setboard(std::string(placement) + c.fields);
        EXPECT_EQ(game_position.side_to_move, c.side);
        // "Right" is the K or k letter and "left" the Q or q letter, as the "Qq" row with {0, 1,
        // 0, 1} shows.
        EXPECT_EQ(game_position.white_castle_right, c.castling[0]);
        EXPECT_EQ(game_position.white_castle_left, c.castling[1]);
        EXPECT_EQ(game_position.black_castle_right, c.castling[2]);
        EXPECT_EQ(game_position.black_castle_left, c.castling[3]);
        EXPECT_EQ(game_position.en_passant_file, c.en_passant);
        // The row with "40 20" shows that the clock field is read but not stored.
        EXPECT_EQ(game_position.fifty_move_counter, 0) << "the halfmove clock is not used";
    }
}

TEST_F(SetboardCommandTest, EveryFieldIsLoggedAndTheBoardShownAtTheConsole) {
    xboard_mode              = 0;
    const std::string output = setboard("8/8/8/4k3/8/8/8/4K3 b - - 40 77 e2e4");
    // Exactly six fields are consumed: "e2e4" does not appear in the log and stays in the stream
    // for the next reader.
    EXPECT_EQ(read_text_file(COMMAND_LOG_NAME), "8/8/8/4k3/8/8/8/4K3\nb\n-\n-\n40\n77\n");
    EXPECT_NE(output.find("\n5 . . . . k . . . \n"), std::string::npos) << output;
    // e5 counted from zero is file 4, rank 4.
    EXPECT_EQ(game_position.black_king_file, 4);
    EXPECT_EQ(game_position.black_king_rank, 4);
    EXPECT_EQ(game_position.white_material, 0);
}

TEST_F(SetboardCommandTest, MalformedOrMissingFieldsNeverBreakTheBoard) {
    // In a placement each '8' stands for eight empty squares, so this field describes 24000
    // squares for a board of 64.
    const std::string long_field(3000, '8');
    const char* inputs[] = {
        "pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp w",
        "9/x/////////////////////////////// w - - 0 1",
        "8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/KKKKKKKKKKKKKKKKKKKK b KQkq e3 x y",
        "rnbqkbnr/pppppppp",
        "",
    };
    // The inputs run past the board's end, use digits and letters that do not belong in a
    // placement, or stop early, down to no field at all.
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        reset_process_state();
        xboard_mode = 1;
        setboard(input);
        // Even the empty input goes through the whole set-up: the book is left and the history
        // restarts with one position.
        EXPECT_EQ(out_of_book, 1);
        EXPECT_EQ(game_position.history_count, 1);
    }
    reset_process_state();
    xboard_mode = 1;
    setboard(long_field + " w - - 0 1");
    EXPECT_EQ(game_position.side_to_move, WHITE);
}

}  // namespace
