// The end of the game: mate, stalemate and the draws, with their announcements at the console
// and under a protocol front end.
#include "board/make_move.h"
#include "engine/process_state.h"
#include "game/display.h"
#include "records/board_display.h"
#include "support/test_support.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

// Positions are set up in the global game, from a FEN or by playing moves, and the text printed by
// the end-of-game test is compared in full. The engine's colour and the protocol mode, both global
// as well, decide what follows the result line. set and play change the position, end_output
// captures the verdict, and picture supplies the board drawing expected ahead of a draw at the
// console.
class GameEndTest : public EngineTest {
  protected:
    // A failed ASSERT leaves just this helper; the calling test is marked as failed but runs on.
    void set(const char* fen) { ASSERT_TRUE(position_from_fen(game.position, fen)); }

    // Plays a move on the game position as the interpreter does.
    void play(const char* text) {
        const Move move = move_of(text);
        make_move(game.position, move, 0);
        // make_move leaves the side to move alone, so it is flipped here; without this the next
        // move would be made for the same side.
        game.position.side_to_move = static_cast<uint8_t>(game.position.side_to_move ^ 1);
    }

    // Runs the end-of-game test and returns what it printed.
    std::string end_output(int* result = nullptr) {
        // Text still buffered from before goes out first, so it cannot turn up in the captured
        // result.
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        const int r = test_game_end();
        std::fflush(stdout);
        if (result != nullptr) {
            *result = r;
        }
        return testing::internal::GetCapturedStdout();
    }

    // Draws the board with game_over at 0 and then puts the flag back, so the picture is that of a
    // running game while a later end test finds the state the moves left.
    std::string picture() {
        const uint8_t over      = game.position.game_over;
        game.position.game_over = 0;
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        show_board();
        game.position.game_over = over;
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(GameEndTest, GameGoesOnSilently) {
    // Starting from -1, a value the test does not expect, shows that the 1 for "play on" was
    // really returned.
    int result = -1;
    play("e2e4");
    EXPECT_EQ(end_output(&result), "");
    EXPECT_EQ(result, 1);
}

TEST_F(GameEndTest, FoolsMateAnnouncedForEachKindOfOpponent) {
    struct Case {
        int32_t engine_colour;
        int32_t xboard;
        const char* output;
    };
    // White is mated in all these cases. With the engine as Black the user has lost, with the
    // engine as White the user has won, and an unchosen colour reads like Black. With no engine
    // side a blank line remains, and xboard gets the result line alone.
    const Case cases[] = {
        {ENGINE_BLACK, 0, "0-1 {Black mates}\nYou Lose!\n\n"},
        {ENGINE_BLACK, 1, "0-1 {Black mates}\n"},
        {ENGINE_WHITE, 0, "0-1 {Black mates}\nCongratulations! You win!\n"},
        {ENGINE_NONE, 0, "0-1 {Black mates}\n\n"},
        {ENGINE_UNCHOSEN, 0, "0-1 {Black mates}\nYou Lose!\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // The previous case ended in mate, so the moves need a new initial position. Colour and
        // protocol are set afterwards, so nothing that new_game resets can disturb them.
        new_game();
        game.settings.engine_colour = c.engine_colour;
        flags.protocol              = c.xboard ? ProtocolMode::XBOARD : ProtocolMode::CONSOLE;
        play("f2f3");
        play("e7e5");
        play("g2g4");
        // The f and g pawns have opened the diagonal from h4 to e1, so the queen mates.
        play("d8h4");
        int result = -1;
        EXPECT_EQ(end_output(&result), c.output);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(game.position.game_over, 0);  // mate is not stored
    }
}

// The rook on a8 mates along the back rank, as Black's own pawns block f7, g7 and h7. The position
// can be tested twice because mate is not stored in game_over.
TEST_F(GameEndTest, BlackMatedWithNoEngineSide) {
    set("R5k1/5ppp/8/8/8/8/8/4K3 b - - 0 1");
    game.settings.engine_colour = ENGINE_NONE;
    EXPECT_EQ(end_output(), "1-0 {White mates}\n\n");
    game.settings.engine_colour = ENGINE_BLACK;
    EXPECT_EQ(end_output(), "1-0 {White mates}\nCongratulations! You win!\n");
}

TEST_F(GameEndTest, Stalemate) {
    set("7k/5Q2/8/8/8/8/8/4K3 b - - 0 1");
    // The queen on f7 covers g7, g8 and h7 but does not attack h8, so Black is not in check and
    // has no move.
    EXPECT_EQ(end_output(), "1/2-1/2 {Stalemate}\nStalemate!\n\n");
    flags.protocol = ProtocolMode::XBOARD;
    EXPECT_EQ(end_output(), "1/2-1/2 {Stalemate}\n");
}

TEST_F(GameEndTest, RepetitionShowsTheBoardThenTheResult) {
    const char* dance[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    // Four moves bring the knights home, so after eight the initial position stands for the third
    // time, counting the start.
    for (int i = 0; i < 8; ++i) {
        play(dance[i % 4]);
    }
    ASSERT_EQ(game.position.draw_by_repetition, 1);
    const std::string board = picture();
    ASSERT_FALSE(board.empty());
    EXPECT_EQ(end_output(), board + "1/2-1/2 {Draw by triple repetition}\n");
    // Unlike mate, a draw is kept in game_over, and the end test still announces it when called
    // again.
    EXPECT_EQ(game.position.game_over, 1);
    flags.protocol = ProtocolMode::XBOARD;
    EXPECT_EQ(end_output(), "1/2-1/2 {Draw by triple repetition}\n");
}

TEST_F(GameEndTest, FiftyMoveAndMaterialDraws) {
    set("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    // The counter runs in half-moves: the quiet rook move takes it from 99 to 100, which is fifty
    // moves by each side.
    game.position.fifty_move_counter = 99;
    play("a1a2");
    ASSERT_EQ(game.position.draw_by_fifty_moves, 1);
    flags.protocol = ProtocolMode::XBOARD;
    EXPECT_EQ(end_output(), "1/2-1/2 {Draw by 50 move rule}\n");

    set("4k3/8/8/3r4/8/2N5/8/4K1b1 w - - 0 1");
    // Taking the rook leaves knight against bishop. In the next position the same capture leaves a
    // knight against a bare king, which is a draw.
    play("c3d5");
    EXPECT_EQ(game.position.game_over, 0);  // bishop against knight: play on
    set("4k3/8/8/3r4/8/2N5/8/4K3 w - - 0 1");
    play("c3d5");
    EXPECT_EQ(end_output(), "1/2-1/2 {Draw by insufficient material}\n");
}

TEST_F(GameEndTest, MateAnnouncementIsSilentOnceTheGameIsOver) {
    set("R5k1/5ppp/8/8/8/8/8/4K3 b - - 0 1");
    // The flag alone makes the difference: the same mate is passed over in silence with 1 and
    // announced with 0.
    game.position.game_over = 1;
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    announce_mate_or_stalemate();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    game.position.game_over = 0;
    testing::internal::CaptureStdout();
    announce_mate_or_stalemate();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1-0 {White mates}\nYou Lose!\n\n");
}

TEST_F(GameEndTest, PrintLineAddsTheLineEnd) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    print_line("You Lose!");
    // An empty text still gives one line end, the same blank line that closes several of the
    // console announcements above.
    print_line("");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "You Lose!\n\n");
}

}  // namespace
