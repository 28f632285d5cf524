// UCI_Chess960: castling read and written as the king taking its own rook in Chess960 mode
// and as the king's two-file step otherwise, and Chess960 positions refused when their
// castling field does not fit the board.
#include "game/game.h"
#include "uci/uci_options.h"
#include "uci/uci_test.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr const char* ITALIAN = "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6";
constexpr const char* CORNERS = "fen rk5r/pp4pp/8/8/8/8/PP4PP/R5KR w HAha - 0 1";
constexpr const char* BLACK_G = "fen 1r4kr/pb1p1ppp/1pn1p3/8/8/1PN1P3/PB1P1PPP/1R4KR b HBhb - 0 1";

class UciChess960Test : public UciTest {
  protected:
    void SetUp() override {
        UciTest::SetUp();
        flags.full_search = 1;
    }
    // The first rank of the side that moved (rank 0 White, 7 Black) as piece letters.
    static std::string rank_text(int rank) {
        std::string text;
        for (int file = 0; file < 8; ++file) {
            const uint8_t code = game.position.board[file + 8 * rank];
            text += code == 0 ? '.' : PIECE_FACTS[code & TYPE_MASK].letter;
        }
        return text;
    }
};

struct MoveCase {
    bool chess960;
    const char* position;
    const char* move;
    const char* rank_after;  // the mover's first rank, or "" when the move is refused
};

// clang-format off
constexpr MoveCase MOVE_CASES[] = {
    {false, ITALIAN, "e1g1", "RNBQ.RK."},
    {false, ITALIAN, "e1h1", ""},
    {true,  ITALIAN, "e1h1", "RNBQ.RK."},
    {true,  ITALIAN, "e1g1", ""},
    {true,  ITALIAN, "E1H1", "RNBQ.RK."},
    {true,  CORNERS, "g1h1", "R....RK."},  // the king stays where it is
    {true,  CORNERS, "g1a1", "..KR...R"},
    {true,  CORNERS, "g1f1", "R....K.R"},  // a plain king step
    {true,  CORNERS, "g1c1", ""},
    {true,  BLACK_G, "g8h8", ".R...RK."},
    {true,  BLACK_G, "g8b8", "..KR...R"},
    {true,  BLACK_G, "g8c8", ""},
};
// clang-format on

TEST_F(UciChess960Test, CastlingTextDependsOnTheMode) {
    for (const MoveCase& c : MOVE_CASES) {
        SCOPED_TRACE(std::string(c.position) + " " + c.move + (c.chess960 ? " (960)" : ""));
        run(std::string("setoption name UCI_Chess960 value ") + (c.chess960 ? "true" : "false"));
        const std::string position(c.position);
        const char* joint     = position.find(" moves ") == std::string::npos ? " moves " : " ";
        const std::string out = run("position " + position + joint + c.move);
        const bool refused    = out.find("illegal move") != std::string::npos;
        ASSERT_EQ(refused, c.rank_after[0] == '\0') << out;
        if (!refused) {
            EXPECT_EQ(rank_text(game.position.side_to_move == WHITE ? 7 : 0), c.rank_after);
        }
    }
}

// The engine's own castling comes back in the text of the mode, in the bestmove and the pv.
TEST_F(UciChess960Test, SearchedCastlingIsWrittenInTheTextOfTheMode) {
    const struct {
        bool chess960;
        const char* position;
        const char* castling;
    } cases[] = {
        {false, ITALIAN, "e1g1"},
        {true, ITALIAN, "e1h1"},
        {true, CORNERS, "g1a1"},
        {true, BLACK_G, "g8h8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.position) + (c.chess960 ? " (960)" : ""));
        run(std::string("setoption name UCI_Chess960 value ") + (c.chess960 ? "true" : "false"));
        const std::string out =
            run(std::string("position ") + c.position + "\ngo depth 3 searchmoves " + c.castling);
        EXPECT_EQ(bestmove_of(out), c.castling) << out;
        EXPECT_NE(out.find(std::string(" pv ") + c.castling), std::string::npos) << out;
    }
}

// Chess960 positions are refused when the castling field does not fit the board, and the
// next "go" then has no move; outside Chess960 mode such fields stay refused as before.
TEST_F(UciChess960Test, CastlingFieldsTheBoardDoesNotBearOutAreRefused) {
    const struct {
        bool chess960;
        const char* fen;
        bool refused;
    } cases[] = {
        {true, "rk5r/pp4pp/8/8/8/8/PP4PP/R5KR w HAha - 0 1", false},
        {true, "rk5r/pp4pp/8/8/8/8/PP4PP/R5KR w KQkq - 0 1", false},
        {false, "rk5r/pp4pp/8/8/8/8/PP4PP/R5KR w HAha - 0 1", true},
        {false, "rk5r/pp4pp/8/8/8/8/PP4PP/R5KR w KQkq - 0 1", true},
        {true, "rk5r/pp4pp/8/8/8/8/PP4PP/R5KR w GAha - 0 1", true},
        {true, "rk5r/pp4pp/8/8/8/8/PP4PP/R5KR w HAhaH - 0 1", true},
        {true, "rk5r/pp4pp/8/8/8/8/PP4PP/R5KR w H1 - 0 1", true},
        {true, "rk5r/pp4pp/8/8/8/8/PP4PP/R5KR w Hb - 0 1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + (c.chess960 ? " (960)" : ""));
        run(std::string("setoption name UCI_Chess960 value ") + (c.chess960 ? "true" : "false"));
        const std::string out = run(std::string("position fen ") + c.fen + "\ngo depth 1");
        EXPECT_EQ(out.find("info string position refused") != std::string::npos, c.refused) << out;
        EXPECT_EQ(bestmove_of(out) == "0000", c.refused) << out;
    }
}

}  // namespace
