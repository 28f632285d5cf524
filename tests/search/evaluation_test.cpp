// Static evaluation: the packed score of material, placement, style and ply, and the three
// verdicts (illegal position, checkmate, stalemate).
#include "board/attacks.h"
#include "engine/process_state.h"
#include "search/evaluation.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class EvaluationTest : public EngineTest {
  protected:
    Position setup(const std::string& fen) {
        Position pos;
        EXPECT_TRUE(position_from_fen(pos, fen)) << fen;
        search_state.endgame_kings = compute_endgame_kings(pos);
        return pos;
    }
    int32_t score(const Position& pos, int ply) {
        return evaluate_position(pos, ply, side_to_move_in_check(pos));
    }
};

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST_F(EvaluationTest, StartPositionUnderEachEmotionAndPly) {
    struct Case {
        int emotion;
        int ply;
        int32_t expected;
    };
    // Pw = Pb = 36 and g = 0: only the style term (+-78 units of 128) and the ply remain.
    const Case cases[] = {
        {3, 2, 0},    {3, 3, 0},     {1, 2, 0},     {1, 1, 0},     {0, 2, 9984}, {0, 3, 9983},
        {0, 1, 9985}, {2, 2, -9984}, {2, 3, -9983}, {2, 1, -9985}, {7, 2, 0},  // an emotion outside
                                                                               // 0..3 has no style
                                                                               // term
    };
    const Position pos = setup(START_FEN);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "emotion " << c.emotion << " ply " << c.ply);
        search_state.config.emotion = c.emotion;
        EXPECT_EQ(score(pos, c.ply), c.expected);
    }
}

TEST_F(EvaluationTest, AfterKingPawnOpeningBlackSeesTheCentrePawn) {
    // Pw = 44 (the e4 pawn scores 8), Pb = 36, g = -8 for Black, mixed style: t = +78.
    search_state.config.emotion = 3;
    const Position pos = setup("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(score(pos, 2), -252160);
    // White to move in the same position sees the mirror value with the ply correction.
    Position white     = pos;
    white.side_to_move = WHITE;
    EXPECT_EQ(score(white, 2), (256 * 8 - 78) * 128);
}

TEST_F(EvaluationTest, IllegalPositionsAreVerdictsBeforeAnythingElse) {
    // White to move while the black king stands in the rook's line.
    EXPECT_EQ(score(setup("4k3/8/8/8/8/8/8/4R1K1 w - - 0 1"), 2), ILLEGAL_SCORE);
    // Even with a whole queen more, a capturable king makes the position illegal.
    EXPECT_EQ(score(setup("3qk3/8/8/8/8/8/8/3QK1r1 b - - 0 1"), 4), ILLEGAL_SCORE);
    Position captured      = setup(START_FEN);
    captured.king_captured = 1;
    EXPECT_EQ(score(captured, 2), ILLEGAL_SCORE);
}

TEST_F(EvaluationTest, CheckmateScoresByPlyAndStalemateIsZero) {
    // Fool's mate: White to move, in check, no move.
    const Position mated = setup("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    EXPECT_EQ(evaluate_position(mated, 5, 1), -1999999997);
    EXPECT_EQ(evaluate_position(mated, 1, 1), 1 - MATE_SCORE);
    const Position stalemated = setup("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    for (int ply : {1, 3, 40}) {
        EXPECT_EQ(evaluate_position(stalemated, ply, 0), 0) << ply;
    }
}

TEST_F(EvaluationTest, EndgameKingTableReplacesTheKingTables) {
    search_state.config.emotion = 1;
    // Black has a bare knight: both kings use the endgame table (d4 scores 7, h8 scores 0).
    const Position pos = setup("n6k/8/8/8/3K4/8/8/8 w - - 0 1");
    ASSERT_EQ(search_state.endgame_kings, 1);
    EXPECT_EQ(score(pos, 2), (512 * -3 + 7 - 4) * 256 * 128);
    // The middlegame tables score the white king on d4 as 0 and the black king on h8 as 4.
    search_state.endgame_kings = 0;
    EXPECT_EQ(score(pos, 2), (512 * -3 + 0 - 4 - 4) * 256 * 128);
    // A king in the corner scores 0 in the endgame table.
    const Position corner = setup("n6k/8/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(score(corner, 2), (512 * -3 + 0 - 4) * 256 * 128);
}

TEST_F(EvaluationTest, BishopsScoreTenAnywhereAndHeavyPiecesNothing) {
    search_state.config.emotion = 1;
    const Position reference    = setup("4k3/8/8/8/8/8/8/B3K3 w - - 0 1");
    const int32_t expected      = (512 * 3 + 10 + 4 - 4) * 256 * 128;
    EXPECT_EQ(score(reference, 2), expected);
    for (const char* fen : {"4k3/8/8/8/8/8/8/4K2B w - - 0 1", "4k3/8/8/8/8/2B5/8/4K3 w - - 0 1",
                            "4k3/8/8/8/3B4/8/8/4K3 w - - 0 1", "4k3/8/7B/8/8/8/8/4K3 w - - 0 1",
                            "4k3/8/B7/8/8/8/8/4K3 w - - 0 1"}) {
        EXPECT_EQ(score(setup(fen), 2), expected) << fen;
    }
    const int32_t rook = score(setup("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"), 2);
    EXPECT_EQ(rook, (512 * 5 + 4 - 4) * 256 * 128);
    for (const char* fen : {"4k3/8/8/8/8/8/1R6/4K3 w - - 0 1", "4k3/8/2R5/8/8/8/8/4K3 w - - 0 1",
                            "4k3/8/8/8/8/7R/8/4K3 w - - 0 1"}) {
        EXPECT_EQ(score(setup(fen), 2), rook) << fen;
    }
    const int32_t queen = score(setup("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1"), 2);
    EXPECT_EQ(score(setup("4k3/8/8/8/8/1Q6/8/4K3 w - - 0 1"), 2), queen);
    EXPECT_EQ(score(setup("4k3/8/8/8/8/7Q/8/4K3 w - - 0 1"), 2), queen);
}

TEST_F(EvaluationTest, MixedStyleFollowsTheSignOfTheBaseValue) {
    // White is a knight ahead: exchanges are preferred (t = -T), Black behind keeps pieces.
    search_state.config.emotion = 3;
    const Position white        = setup("4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 w - - 0 1");
    const int g     = 512 * 3 + 6 + 4 - 4;  // knight b1 6; kings 4 each; pawns on their rank 0
    const int total = 11 + 8;
    EXPECT_EQ(score(white, 2), (256 * g - total) * 128);
    Position black     = white;
    black.side_to_move = BLACK;
    EXPECT_EQ(score(black, 3), (256 * -g + total) * 128 + 3 - 2);
    search_state.config.emotion = 0;
    EXPECT_EQ(score(black, 3), (256 * -g + total) * 128 + 3 - 2);
    search_state.config.emotion = 2;
    EXPECT_EQ(score(white, 1), (256 * g - total) * 128 + 2 - 1);
}

TEST_F(EvaluationTest, EndgameKingsRule) {
    struct Case {
        const char* fen;
        int expected;
    };
    const Case cases[] = {
        {START_FEN, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1},     // bare kings
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", 1},   // Black bare
        {"4k3/8/8/8/8/8/8/1NN1K3 b - - 0 1", 1},  // Black bare; White has two knights
        {"4k3/p7/8/8/8/8/8/1N2K3 w - - 0 1", 1},  // White: a knight and no pawn
        {"4k3/p7/8/8/8/8/8/1R2K3 w - - 0 1", 0},  // a rook against a pawn
        {"4k3/p7/8/8/8/8/P7/4K3 w - - 0 1", 0},   // pawns on both sides
        {"4kn2/p7/8/8/8/8/P7/4K3 w - - 0 1", 0},  // material 3 but with a pawn
        {"4k3/8/8/8/8/8/8/4KN1Q b - - 0 1", 1},   // Black bare, White heavy
    };
    for (const Case& c : cases) {
        Position pos;
        ASSERT_TRUE(position_from_fen(pos, c.fen));
        EXPECT_EQ(compute_endgame_kings(pos), c.expected) << c.fen;
    }
}

}  // namespace
