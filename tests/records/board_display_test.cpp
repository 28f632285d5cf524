// The board picture, in both orientations, and when it stays silent.
#include "engine/process_state.h"
#include "game/display.h"
#include "records/board_display.h"
#include "support/test_support.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

// Captures what show_board prints and compares it as text, so blank lines and the space after each
// square count as much as the pieces. Each test first sets the fields of game and flags it needs,
// since the drawing happens inside the capture.
class BoardDisplayTest : public EngineTest {
  protected:
    std::string shown() {
        // Text still buffered from earlier output would otherwise be written out during the
        // capture and turn up in the picture.
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        show_board();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(BoardDisplayTest, InitialPositionFromWhitesSide) {
    EXPECT_EQ(shown(), "\n"
                       "8 r n b q k b n r \n"
                       "7 p p p p p p p p \n"
                       "6 . . . . . . . . \n"
                       "5 . . . . . . . . \n"
                       "4 . . . . . . . . \n"
                       "3 . . . . . . . . \n"
                       "2 P P P P P P P P \n"
                       "1 R N B Q K B N R \n"
                       "\n"
                       "  A B C D E F G H\n"
                       "\n");
}

TEST_F(BoardDisplayTest, InitialPositionFromBlacksSide) {
    // Both axes turn: rank 1 comes first and the files run from H to A, so the king is drawn
    // before the queen.
    flags.reverse_board = 1;
    EXPECT_EQ(shown(), "\n"
                       "1 R N B K Q B N R \n"
                       "2 P P P P P P P P \n"
                       "3 . . . . . . . . \n"
                       "4 . . . . . . . . \n"
                       "5 . . . . . . . . \n"
                       "6 . . . . . . . . \n"
                       "7 p p p p p p p p \n"
                       "8 r n b k q b n r \n"
                       "\n"
                       "  H G F E D C B A\n"
                       "\n");
}

TEST_F(BoardDisplayTest, EveryPieceLetterAndUnknownCodes) {
    for (int square = 0; square < 64; ++square) {
        game.position.board[square] = EMPTY;
    }
    const uint8_t codes[] = {17, 18, 19, 20, 21, 22, 33, 34};
    // The codes fill a8 to h8 in order, 17 giving P and 34 giving r.
    for (int file = 0; file < 8; ++file) {
        game.position.board[square_index(file, 7)] = codes[file];
    }
    game.position.board[square_index(0, 6)] = 35;
    game.position.board[square_index(1, 6)] = 36;
    game.position.board[square_index(2, 6)] = 37;
    game.position.board[square_index(3, 6)] = 38;
    game.position.board[square_index(0, 0)] = 99;  // not a piece: drawn as nothing
    const std::string picture               = shown();
    EXPECT_NE(picture.find("\n8 P R N B Q K p r \n"), std::string::npos);
    EXPECT_NE(picture.find("\n7 n b q k . . . . \n"), std::string::npos);
    // Seven dots for eight squares: the unknown code on a1 yields neither a letter nor a space.
    EXPECT_NE(picture.find("\n1 . . . . . . . \n"), std::string::npos);
}

TEST_F(BoardDisplayTest, SilentInXboardModeOrWhenTheGameIsOver) {
    flags.protocol = ProtocolMode::XBOARD;
    EXPECT_EQ(shown(), "");
    // Back to console mode, so the second silence can come only from game_over.
    flags.protocol          = ProtocolMode::CONSOLE;
    game.position.game_over = 1;
    EXPECT_EQ(shown(), "");
}

}  // namespace
