// The win/draw/loss model of UCI_ShowWDL: chances that sum to 1000, mirror each other for
// the two sides, grow with the score, and read a score as more decisive with more material
// gone; mates are certain.
#include "search/wdl.h"

#include <gtest/gtest.h>

namespace {

TEST(WinDrawLoss, ChancesOfScores) {
    for (int material : {0, 17, 30, 45, 62, 78, 100}) {
        SCOPED_TRACE(material);
        const WinDrawLoss even = wdl_of_score(0, material);
        EXPECT_EQ(even.win, even.loss);
        EXPECT_GT(even.draw, even.win);
        int last_win = -1;
        for (int score = -3000; score <= 3000; score += 50) {
            const WinDrawLoss wdl    = wdl_of_score(score, material);
            const WinDrawLoss mirror = wdl_of_score(-score, material);
            EXPECT_EQ(wdl.win + wdl.draw + wdl.loss, 1000) << score;
            EXPECT_GE(wdl.draw, 0) << score;
            EXPECT_EQ(wdl.win, mirror.loss) << score;
            EXPECT_GE(wdl.win, last_win) << score;
            last_win = wdl.win;
        }
        EXPECT_GE(wdl_of_score(3000, material).win, 990);
        EXPECT_GE(wdl_of_score(-3000, material).loss, 990);
    }
}

// The fitted model's reading of a few scores (tools/wdl_fit.py on the engine's own games):
// a pawn up wins a third or more of the middlegames and draws most of the rest; the same pawn
// in a bare ending is mostly a draw, two pawns there mostly a win.
TEST(WinDrawLoss, TheFittedModel) {
    const struct {
        int score;
        int material;
        int win_low, win_high;
    } cases[] = {
        {100, 62, 300, 500}, {100, 20, 30, 200}, {300, 20, 450, 800},
        {200, 62, 600, 850}, {0, 62, 50, 250},
    };
    for (const auto& c : cases) {
        const WinDrawLoss wdl = wdl_of_score(c.score, c.material);
        EXPECT_GE(wdl.win, c.win_low) << c.score << " at " << c.material;
        EXPECT_LE(wdl.win, c.win_high) << c.score << " at " << c.material;
    }
}

TEST(WinDrawLoss, MatesAreCertain) {
    const WinDrawLoss win  = wdl_of_mate(3);
    const WinDrawLoss loss = wdl_of_mate(-1);
    EXPECT_EQ(win.win, 1000);
    EXPECT_EQ(win.draw + win.loss, 0);
    EXPECT_EQ(loss.loss, 1000);
    EXPECT_EQ(loss.win + loss.draw, 0);
}

}  // namespace
