// The one move path: the user's, the search's and the book's moves all save an undo slot,
// extend the move text, write the game record and print what the protocol wants; undo takes
// the position and the move text back together.
#include "board/make_move.h"
#include "board/move_generation.h"
#include "engine/process_state.h"
#include "game/engine_move.h"
#include "game/game.h"
#include "game/setup.h"
#include "support/test_support.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

class GameTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        flags.protocol            = ProtocolMode::XBOARD;
        game.settings.level_mode  = LEVEL_DEPTH;
        game.settings.depth_limit = 2;
    }

    // Replays the move text from the initial position; the board must be the game's.
    static bool text_matches_board() {
        Position pos;
        set_initial_position(pos);
        for (int at = 0; at + 5 <= game.move_text.length; at += 5) {
            const char* five = game.move_text.text + at;
            MoveList legal;
            generate_moves(pos, legal, -1, 0, 0, 0);
            bool found = false;
            for (int i = 0; i < legal.count && !found; ++i) {
                char text[6];
                move_to_text(legal.moves[i], text);
                if (std::memcmp(text, five, 4) == 0 && text[4] == five[4]) {
                    make_move(pos, legal.moves[i], 0);
                    pos.side_to_move ^= 1;
                    found = true;
                }
            }
            if (!found) {
                return false;
            }
        }
        return std::memcmp(pos.board, game.position.board, 64) == 0 &&
               pos.side_to_move == game.position.side_to_move;
    }

    static std::string recorded_moves() {
        const std::string record = read_text_file(GAME_RECORD_FILE);
        const std::size_t start  = record.find("(you can type/paste it into textmode engine)\n\n");
        const std::size_t end    = record.find("\nNow the final game set");
        if (start == std::string::npos || end == std::string::npos) {
            return "";
        }
        const std::size_t from = start + 46;
        return record.substr(from, end - from);
    }
};

// Whoever plays it, a move leaves one undo slot, five bytes of text and a record naming it;
// one undo takes both back.
TEST_F(GameTest, EveryMoveSourceKeepsUndoTextAndRecordInStep) {
    write_text_file(BOOK_FILE_NAME, "e2e4e7e5\n");  // a game ending with Black's move
    flags.startup_complete = 1;
    run_commands("usebook on");
    struct Step {
        const char* input;
        const char* moves;  // the move list of the record afterwards
    };
    const Step steps[] = {
        {"force\ne2e4", "e2e4\n"},  // the user
        {"go", "e2e4\ne7e5\n"},     // the book, playing Black
        {"force\ng1f3", "e2e4\ne7e5\ng1f3\n"},
        {"usebook off\ngo", nullptr},  // the search
    };
    int plies = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.input);
        run_commands(step.input);
        ++plies;
        EXPECT_EQ(game.move_text.length, 5 * plies);
        EXPECT_EQ(game.undo.head, plies);
        EXPECT_TRUE(text_matches_board());
        const std::string moves = recorded_moves();
        EXPECT_EQ(moves.size(), 5u * plies) << moves;
        if (step.moves != nullptr) {
            EXPECT_EQ(moves, step.moves);
        }
    }
    for (; plies > 0; --plies) {
        run_commands("undo");
        EXPECT_EQ(game.move_text.length, 5 * (plies - 1));
        EXPECT_TRUE(text_matches_board());
    }
}

// The book's move goes into the game record like any other, so the record loads back to the
// position the game reached.
TEST_F(GameTest, BookMoveIsWrittenToTheRecord) {
    write_text_file(BOOK_FILE_NAME, "d2d4\n");
    flags.startup_complete = 1;
    run_commands("usebook on");
    const std::string out = run_commands("go");
    EXPECT_EQ(out, "move d2d4\n");
    EXPECT_EQ(recorded_moves(), "d2d4\n");

    const std::string record = read_text_file(GAME_RECORD_FILE);
    const std::size_t start  = record.find("load it):\n\n") + 11;
    write_text_file("final.txt", record.substr(start, record.rfind("\n}\n") - start));
    const Position reached = game.position;
    run_commands("new\nloadgame final.txt");
    EXPECT_EQ(std::memcmp(game.position.board, reached.board, 64), 0);
    EXPECT_EQ(game.position.side_to_move, BLACK);
}

// "go" in a finished game plays nothing and saves nothing: two undos then take back exactly
// the last two moves, text and position alike.
TEST_F(GameTest, GoAfterTheEndLeavesUndoAndTextInStep) {
    run_commands("force\nf2f3\ne7e5\ng2g4\nd8h4");
    EXPECT_EQ(run_commands("go"), "0-1 {Black mates}\n");
    EXPECT_EQ(game.undo.head, 4);
    run_commands("undo\nundo");
    EXPECT_EQ(game.move_text.length, 10);
    EXPECT_TRUE(text_matches_board());
    EXPECT_EQ(game.position.board[square_index(6, 1)], WHITE_PAWN);  // g2g4 taken back
}

// In UCI mode a move list replays silently through the same path.
TEST_F(GameTest, UciModePrintsNothingFromTheMovePath) {
    flags.protocol = ProtocolMode::UCI;
    testing::internal::CaptureStdout();
    for (const char* text : {"f2f3", "e7e5", "g2g4", "d8h4"}) {
        Move move{};
        char word[8] = {};
        std::strncpy(word, text, 5);
        GameMoveText scratch;
        scratch.length = 0;
        text_to_move(word, move, scratch);
        play_move(move, MoveSource::ENGINE);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(game.move_text.length, 20);
    EXPECT_TRUE(text_matches_board());
}

}  // namespace
