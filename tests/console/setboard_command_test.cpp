// The "setboard" command: its six fields read from the command stream.
#include "board/setup.h"
#include "console/setboard_command.h"
#include "engine/command_interpreter.h"
#include "engine/process_state.h"
#include "game/input_reader.h"
#include "support/test_support.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// Runs "setboard" on the fields in `fields` and returns the standard output.
std::string setboard(const std::string& fields) {
    // The handler is called directly on a stream holding only the fields. The interpreter does not
    // run, so it neither picks the command nor logs the word "setboard".
    return capture_with_stream(fields, [](std::FILE* stream) { setboard_command(stream); });
}

// The tests here run in xboard mode, where an accepted position prints nothing. Those that call
// reset_process_state() set the protocol again afterwards.
class SetboardCommandTest : public EngineTest {
  protected:
    void SetUp() override {
        // The base set-up runs first, so nothing it initialises can overwrite the protocol chosen
        // on the next line.
        EngineTest::SetUp();
        flags.protocol = ProtocolMode::XBOARD;
    }
};

TEST_F(SetboardCommandTest, TheInitialPositionLeavesTheBook) {
    Position initial;
    set_initial_position(initial);
    // Depth, force mode and engine colour are given recognisable values, so the checks at the end
    // can tell "left alone" from "reset".
    game.settings.depth_limit   = 7;
    flags.force_mode            = 1;
    game.settings.engine_colour = ENGINE_BLACK;
    // One saved ply gives the command something to discard; without it an undo head of 0 would
    // prove nothing.
    push_undo(game.settings);

    EXPECT_EQ(setboard("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), "");
    EXPECT_EQ(std::memcmp(game.position.board, initial.board, 64), 0);
    // Queen 9, two rooks 10, two bishops 6, two knights 6 and eight pawns 8 make 39; the king
    // counts nothing.
    EXPECT_EQ(game.position.white_material, 39);
    EXPECT_EQ(game.position.black_pawns, 8);
    EXPECT_EQ(game.position.side_to_move, WHITE);
    // The position set up is itself the first entry of the history, so the count restarts at 1 and
    // not at 0.
    EXPECT_EQ(game.position.history_count, 1);
    // The flag is set although the board equals the normal starting position: a set-up game leaves
    // the book whatever it contains.
    EXPECT_EQ(book_state.out_of_book, 1);
    EXPECT_EQ(game.undo.head, 0) << "nothing left to undo";
    EXPECT_EQ(pop_undo(), UndoStatus::NOTHING);
    EXPECT_EQ(game.move_text.length, 0);
    // Neither force mode nor the engine's colour nor the level changes.
    EXPECT_EQ(flags.force_mode, 1);
    EXPECT_EQ(game.settings.engine_colour, ENGINE_BLACK);
    EXPECT_EQ(game.settings.depth_limit, 7);
}

TEST_F(SetboardCommandTest, SideCastlingAndEnPassantFields) {
    struct FieldCase {
        const char* fields;
        int side;
        int castling[4];  // white right, white left, black right, black left
        // Zero-based file of the en passant square, so e3 gives 4; -1 means that no capture is
        // possible.
        int en_passant;
    };
    // Kings and rooks stand on their home squares, so every castling letter can be honoured. The
    // white pawn on e4 with e2 and e3 empty makes e3 a real en passant square. The trailing space
    // lets the other fields be appended.
    const char* placement = "r3k2r/pppp1ppp/8/8/4P3/8/PPPP1PPP/R3K2R ";
    // clang-format off
    const FieldCase cases[] = {
        {"b KQkq e3 0 1",  BLACK, {1, 1, 1, 1}, 4},
        {"b KQk E3 0 1",   BLACK, {1, 1, 1, 0}, 4},
        {"w - - 40 20",    WHITE, {0, 0, 0, 0}, -1},
        {"x Qq -- 0 1",    WHITE, {0, 1, 0, 1}, -1},
        // No black pawn on a5, no white pawn on h4: no double step to take en passant.
        {"B kK-Q a6 0 1",  WHITE, {1, 0, 1, 0}, -1},
        {"b qkQK h3 0 1",  BLACK, {1, 1, 1, 1}, -1},
        {"b KQkq z3 0 1",  BLACK, {1, 1, 1, 1}, -1},
        {"b KQkq 3 0 1",   BLACK, {1, 1, 1, 1}, -1},
    };
    // clang-format on
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.fields);
        // Each case starts from a fresh state, so rights or a file left by the previous row cannot
        // satisfy this one.
        reset_process_state();
        flags.protocol = ProtocolMode::XBOARD;
        setboard(std::string(placement) + c.fields);
        // "b" and "B" both mean Black, and the unknown letter "x" falls back to White.
        EXPECT_EQ(game.position.side_to_move, c.side);
        // Castling letters count in any order and other characters are skipped: "kK-Q" gives White
        // both sides and Black only the right one.
        EXPECT_EQ(game.position.white_castle_right, c.castling[0]);
        EXPECT_EQ(game.position.white_castle_left, c.castling[1]);
        EXPECT_EQ(game.position.black_castle_right, c.castling[2]);
        EXPECT_EQ(game.position.black_castle_left, c.castling[3]);
        EXPECT_EQ(game.position.en_passant_file, c.en_passant);
        EXPECT_EQ(game.position.fifty_move_counter, 0) << "the halfmove clock is not used";
    }
}

TEST_F(SetboardCommandTest, EveryFieldIsLoggedAndTheBoardShownAtTheConsole) {
    flags.protocol           = ProtocolMode::CONSOLE;
    // The seventh word, e2e4, is not a field. The command stops after the move number, so the word
    // appears neither in the log nor on the board.
    const std::string output = setboard("8/8/8/4k3/8/8/8/4K3 b - - 40 77 e2e4");
    EXPECT_EQ(read_text_file(COMMAND_LOG_NAME), "8/8/8/4k3/8/8/8/4K3\nb\n-\n-\n40\n77\n");
    // The row of rank 5 with the black king in its fifth column, the e-file.
    EXPECT_NE(output.find("\n5 . . . . k . . . \n"), std::string::npos) << output;
    EXPECT_EQ(game.position.black_king_file, 4);
    // Ranks count from 0 like files, so e5 is file 4, rank 4.
    EXPECT_EQ(game.position.black_king_rank, 4);
    EXPECT_EQ(game.position.white_material, 0);
}

TEST_F(SetboardCommandTest, MalformedOrMissingFieldsNeverBreakTheBoard) {
    const std::string long_field(3000, '8');
    const char* inputs[] = {
        "pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp w",
        "9/x/////////////////////////////// w - - 0 1",
        "8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/KKKKKKKKKKKKKKKKKKKK b KQkq e3 x y",
        "rnbqkbnr/pppppppp",
        "",
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        // The reset clears out_of_book, which the branch below relies on to tell an accepted input
        // from a refused one.
        reset_process_state();
        flags.protocol           = ProtocolMode::XBOARD;
        const std::string output = setboard(input);
        if (book_state.out_of_book == 1) {
            // The check runs on a copy, so whatever it tidies cannot hide a fault in the board
            // that setboard left behind.
            Position checked = game.position;
            EXPECT_EQ(tidy_and_check_setup(checked), SetupStatus::OK);
        } else {
            EXPECT_EQ(output, "tellusererror Illegal position\n");
            Position initial;
            set_initial_position(initial);
            // After the reset the game in progress is the initial position, so a refusal must
            // leave exactly that board.
            EXPECT_EQ(std::memcmp(game.position.board, initial.board, 64), 0);
        }
        // Holds in both branches: an accepted set-up restarts the history at 1, and a refused one
        // keeps the single entry of the fresh game.
        EXPECT_EQ(game.position.history_count, 1);
        EXPECT_TRUE(position_is_consistent(game.position));
    }
    reset_process_state();
    flags.protocol = ProtocolMode::XBOARD;
    setboard(long_field + " w - - 0 1");
    EXPECT_EQ(game.position.side_to_move, WHITE);
}

// A set-up that cannot arise in play is refused, in each protocol's form, and the game in
// progress stays exactly as it was.
TEST_F(SetboardCommandTest, ImpossiblePositionsAreRefusedAndTheGameKept) {
    struct Case {
        const char* fen;
        const char* reason;
    };
    // In the check case the rook on e1 attacks the king on e8 along an open file while White is to
    // move. The last rank must add up to eight: "4K" gives 5 squares, "4K4" gives 9 and "4K39"
    // gives 17.
    const Case cases[] = {
        {"8/8/8/4k3/8/8/8/8 w - - 0 1", "each side needs exactly one king"},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "each side needs exactly one king"},
        {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "the side not to move is in check"},
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "a pawn stands on the first or last rank"},
        {"3pk3/8/8/8/8/8/8/4K3 b - - 0 1", "a pawn stands on the first or last rank"},
        // Placements that do not name every square: nothing of another board may fill them.
        {"4k3/8/8/8/8/8/8/4K w - - 0 1", "the placement needs eight ranks of eight squares"},
        {"4k3 w - - 0 1", "the placement needs eight ranks of eight squares"},
        {"4k3/8/8/8/8/8/8 w - - 0 1", "the placement needs eight ranks of eight squares"},
        {"4k3/8/8/8/8/8/8/4K3/8 w - - 0 1", "the placement needs eight ranks of eight squares"},
        {"4k3/8/8/8/8/8/8/4K4 w - - 0 1", "the placement needs eight ranks of eight squares"},
        {"4k3/8/8/8/8/8/8/4K2x w - - 0 1", "the placement needs eight ranks of eight squares"},
        {"4k3/8/8/8/8/8/8/4K39 w - - 0 1", "the placement needs eight ranks of eight squares"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        reset_process_state();
        flags.protocol = ProtocolMode::XBOARD;
        // Two moves put the game in a state unlike a fresh one, so a refusal that reset the game
        // would show in the board, text, history and undo head.
        run_commands("force\ne2e4\ne7e5\n");
        const Position before   = game.position;
        const int32_t text      = game.move_text.length;
        const int32_t undo_head = game.undo.head;
        // This goes through the interpreter, as a front end's line would. The xboard form is the
        // same for every reason.
        EXPECT_EQ(run_commands(std::string("setboard ") + c.fen),
                  "tellusererror Illegal position\n");
        // The same line is refused a second time, now in the console form that names the reason.
        // The checks below therefore cover both refusals.
        flags.protocol = ProtocolMode::CONSOLE;
        EXPECT_EQ(run_commands(std::string("setboard ") + c.fen),
                  std::string("Illegal position: ") + c.reason + "\n");
        EXPECT_EQ(std::memcmp(game.position.board, before.board, 64), 0);
        EXPECT_EQ(game.position.side_to_move, before.side_to_move);
        EXPECT_EQ(game.position.history_count, before.history_count);
        EXPECT_EQ(game.move_text.length, text);
        EXPECT_EQ(game.undo.head, undo_head);
        // The two forced moves left this flag at 0, and a refused set-up must not set it.
        EXPECT_EQ(book_state.out_of_book, 0);
    }
}

// A short "setboard" takes its missing fields as defaults and leaves the next lines alone.
TEST_F(SetboardCommandTest, ArgumentsNeverRunIntoTheNextLine) {
    flags.protocol = ProtocolMode::CONSOLE;
    // Castling, en passant and both counters are missing. If the command read on past the line
    // end, it would take "sd", "1" and the words after them as fields, and the depth and level
    // mode below would not change.
    run_commands("setboard 8/8/8/8/8/8/8/K6k w\nsd 1\nlevelmode depth\n");
    EXPECT_EQ(game.position.board[square_index(0, 0)], WHITE_KING);
    EXPECT_EQ(game.position.side_to_move, WHITE);
    EXPECT_EQ(game.settings.depth_limit, 1);
    EXPECT_EQ(game.settings.level_mode, LEVEL_DEPTH);
    // Only the two fields present are logged; a defaulted field leaves no line.
    EXPECT_EQ(read_text_file(COMMAND_LOG_NAME),
              "setboard\n8/8/8/8/8/8/8/K6k\nw\nsd\n1\nlevelmode\ndepth\n");
}

}  // namespace
