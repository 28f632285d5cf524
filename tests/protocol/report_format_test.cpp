// Iteration reports: the search's score units to centipawns and mate distances (against the
// mate scores the search really produces), and the exact UCI and XBoard line forms.
#include "protocol/report_format.h"
#include "search/evaluation.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ScoreConversion, CentipawnsAndMatesFromSearchScores) {
    struct Case {
        int32_t score;
        int32_t cp;
        int mate;
    };
    const int32_t pawn = static_cast<int32_t>(SCORE_UNITS_PER_PAWN);
    // clang-format off
    const Case cases[] = {
        {0,                 0,     0},
        {pawn,              100,   0},
        {-pawn,             -100,  0},
        {pawn / 2,          50,    0},
        {pawn / 100 - 1,    1,     0},   // 0.99 cp rounds up
        {-(pawn / 250),     0,     0},   // 0.4 cp rounds to nothing
        {-(pawn / 100 * 3), -3,    0},
        {100 * pawn,        10000, 0},   // a huge but ordinary score is no mate
        // Mated side to move at ply 2 (our move mates), 4, 6 ...; the root is ply 1.
        {MATE_SCORE - 2,    0,     1},
        {MATE_SCORE - 4,    0,     2},
        {MATE_SCORE - 6,    0,     3},
        {MATE_SCORE - 128,  0,     64},
        // We are mated with our side to move at ply 3 (after one reply), 5 ...
        {3 - MATE_SCORE,    0,     -1},
        {5 - MATE_SCORE,    0,     -2},
        {1 - MATE_SCORE,    0,     -1},  // already mated: never searched, reads as mated in 1
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score));
        EXPECT_EQ(mate_moves_from_score(c.score), c.mate);
        if (c.mate == 0) {
            EXPECT_EQ(centipawns_from_score(c.score), c.cp);
        }
    }
}

TEST(ScoreConversion, MateScoresOfTheEvaluationReadAsMates) {
    // The evaluation's own mated score at ply p, seen from the root as the search negates it.
    for (int ply = 2; ply <= 130; ++ply) {
        const int32_t mated_at_ply = ply - MATE_SCORE;
        const int32_t at_root      = ply % 2 == 0 ? -mated_at_ply : mated_at_ply;
        SCOPED_TRACE(ply);
        EXPECT_EQ(mate_moves_from_score(at_root), ply % 2 == 0 ? ply / 2 : -(ply / 2));
    }
}

// The score of a report as the search's iteration record carries it.
void set_score(SearchReport& report, int32_t score) {
    report.score_cp   = centipawns_from_score(score);
    report.mate_moves = mate_moves_from_score(score);
}

SearchReport sample_report() {
    SearchReport report;
    report.depth      = 7;
    report.seldepth   = 12;
    report.nodes      = 123456;
    report.elapsed_ms = 2500;
    report.hashfull   = 37;
    report.pv         = {"e2e4", "e7e5", "g1f3"};
    set_score(report, static_cast<int32_t>(SCORE_UNITS_PER_PAWN / 4));
    return report;
}

TEST(FormatUciInfo, WritesEveryFieldInOrder) {
    EXPECT_EQ(format_uci_info(sample_report()),
              "info depth 7 seldepth 12 score cp 25 nodes 123456 nps 49382 time 2500 "
              "hashfull 37 pv e2e4 e7e5 g1f3");
}

TEST(FormatUciInfo, MatesZeroTimeAndOddFields) {
    SearchReport report = sample_report();
    set_score(report, 5 - MATE_SCORE);
    report.elapsed_ms = 0;
    report.seldepth   = 3;
    report.hashfull   = 4000;
    report.pv         = {"h7h8q"};
    EXPECT_EQ(format_uci_info(report),
              "info depth 7 seldepth 7 score mate -2 nodes 123456 nps 123456000 time 0 "
              "hashfull 1000 pv h7h8q");
    report.pv.clear();
    EXPECT_EQ(format_uci_info(report).find(" pv"), std::string::npos);
}

TEST(FormatXboardThinking, CentipawnsCentisecondsAndMates) {
    SearchReport report = sample_report();
    EXPECT_EQ(format_xboard_thinking(report), "7 25 250 123456 e2e4 e7e5 g1f3");
    set_score(report, MATE_SCORE - 6);
    EXPECT_EQ(format_xboard_thinking(report), "7 100003 250 123456 e2e4 e7e5 g1f3");
    set_score(report, 3 - MATE_SCORE);
    report.elapsed_ms = 9;
    report.pv.clear();
    EXPECT_EQ(format_xboard_thinking(report), "7 -100001 0 123456");
}

}  // namespace
