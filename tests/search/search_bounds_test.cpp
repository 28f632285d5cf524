// How far a search can run: the check extension's bound on positions full of checks, the
// budgets and the stop request cutting the first iteration, and what the driver reports to
// its listener. Everything is measured in nodes, never in seconds.
#include "board/move_generation.h"
#include "board/setup.h"
#include "engine/process_state.h"
#include "search/alpha_beta.h"
#include "search/evaluation.h"
#include "search/think.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class SearchBoundsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        settings_               = startup_settings();
        settings_.quiescence    = 1;
        settings_.emotion       = 1;
        settings_.depth_limit   = 1;
        settings_.level_mode    = LEVEL_DEPTH;
        search_state.time_scale = 100;
    }

    // A fixed-depth search of `fen` (which must be a position the set-up accepts); returns
    // the nodes of its one iteration.
    int64_t fixed_depth_nodes(const std::string& fen, int depth) {
        Position pos;
        EXPECT_EQ(setup_from_fen(fen, pos), SetupStatus::OK) << fen;
        settings_.depth_limit     = depth;
        const SearchResult result = think(pos, settings_, THINK_XHINT, nullptr);
        EXPECT_TRUE(result.has_move);
        return result.nodes;
    }

    // Whether `move` is a legal move of `pos`.
    static bool is_legal(const Position& pos, const Move& move) {
        MoveList legal;
        generate_moves(pos, legal, -1, 0, 0, 0);
        for (int i = 0; i < legal.count; ++i) {
            if (same_move(legal.moves[i], move)) {
                return true;
            }
        }
        return false;
    }

    EngineSettings settings_{};
};

// A set-up where nearly every capture gives check or promotes with check: with a check
// extension at every check of the capture search, depth 1 did not finish in minutes (two
// extensions a line still take hundreds of millions of nodes).
TEST_F(SearchBoundsTest, ChecksAtTheHorizonCannotGrowTheTreeWithoutBound) {
    struct Case {
        const char* fen;
        int depth;
        int64_t most_nodes;
    };
    const Case cases[] = {
        {"4k3/1ppp1pp1/2P1PP1P/1PRNBQKB/1R6/2p5/ppp1p3/1NBQ1B2 w - - 0 1", 1, 1000000},
        {"4k3/1ppp1pp1/2P1PP1P/1PRNBQKB/1R6/2p5/ppp1p3/1NBQ1B2 w - - 0 1", 2, 3000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        EXPECT_LT(fixed_depth_nodes(c.fen, c.depth), c.most_nodes);
    }
}

// A set-up without a king is refused by the session, but the search itself must still end
// quickly on one: a side without its king is never in check, so no extension runs.
TEST_F(SearchBoundsTest, APositionWithoutAKingIsSearchedQuickly) {
    const std::vector<std::string> placements = {
        "8/8/8/8/8/5p2/8/7R",                                  // no king at all
        "4k3/8/8/8/8/5p2/8/7R", "8/8/8/8/8/5p2/8/4K2R",        // one king missing
        "rnbqkbnr/pppnbpkb/nrpppp1p/pp6/3p4/2r1ppp1/8/5BPR"};  // as the fuzzer found it
    for (const std::string& placement : placements) {
        SCOPED_TRACE(placement);
        Position pos;
        EXPECT_NE(setup_from_fen(placement + " w - - 0 1", pos), SetupStatus::OK);
        settings_.depth_limit     = 2;
        const SearchResult result = think(pos, settings_, THINK_XHINT, nullptr);
        EXPECT_LT(result.nodes, 100000);
    }
}

// The first iteration of a timed search is cut by the clock once a legal root move is known.
// An allotment of 0 makes the budget fire at the first look at the clock.
TEST_F(SearchBoundsTest, ClockCutsTheFirstIterationOnceARootMoveIsKnown) {
    Position pos;
    ASSERT_EQ(setup_from_fen(START_FEN, pos), SetupStatus::OK);
    settings_.last_depth  = 7;  // the first iteration is at depth 5
    settings_.depth_limit = 37;
    EngineSettings uncut  = settings_;
    uncut.level_mode      = LEVEL_DEPTH;
    uncut.depth_limit     = 5;
    const int64_t whole   = think(pos, uncut, THINK_XHINT, nullptr).nodes;

    search_state.ply_best_moves[1] = Move{};
    settings_.level_mode           = LEVEL_TIME;
    settings_.base_time            = 0;
    const SearchResult result      = think(pos, settings_, THINK_MOVE, nullptr);
    EXPECT_EQ(search_state.allotment, 0);
    EXPECT_TRUE(result.time_cut);
    EXPECT_EQ(result.depth, 5);
    EXPECT_LT(result.nodes, whole / 2);
    ASSERT_TRUE(result.has_move);
    for (int i = 0; i < result.candidates.count; ++i) {
        EXPECT_TRUE(is_legal(pos, result.candidates.moves[i]));
        EXPECT_EQ(result.candidates.moves[i].score, result.score);
    }
}

TEST_F(SearchBoundsTest, NodeBudgetCutsTheFirstIterationOnceARootMoveIsKnown) {
    Position pos;
    ASSERT_EQ(setup_from_fen(START_FEN, pos), SetupStatus::OK);
    settings_.level_mode      = LEVEL_NODES;
    settings_.node_limit      = 2000;
    settings_.last_depth      = 7;  // the first iteration is at depth 5, far above 2000 nodes
    const SearchResult result = think(pos, settings_, THINK_MOVE, nullptr);
    EXPECT_TRUE(result.node_cut);
    EXPECT_EQ(result.depth, 5);
    EXPECT_EQ(settings_.last_depth, 5);
    ASSERT_TRUE(result.has_move);
    EXPECT_TRUE(is_legal(pos, result.candidates.moves[0]));
}

// A stop request ends the search: between iterations the last one stands; inside an
// iteration the node check sees it at its next look at the clock, as a fired budget.
TEST_F(SearchBoundsTest, StopRequestEndsTheSearch) {
    Position pos;
    ASSERT_EQ(setup_from_fen(START_FEN, pos), SetupStatus::OK);
    settings_.level_mode  = LEVEL_TIME;
    settings_.base_time   = 30000000;  // plenty: only the stop ends the search
    settings_.depth_limit = 37;
    std::vector<IterationInfo> seen;
    const SearchResult result =
        think(pos, settings_, THINK_MOVE, [&seen](const IterationInfo& info) {
            seen.push_back(info);
            if (info.depth == 3) {
                search_state.stop_requested.store(true);
            }
        });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(result.depth, 3);
    EXPECT_EQ(result.score, seen[2].score);
    EXPECT_TRUE(result.has_move);

    search_state.stop_requested.store(true);
    search_state.root_move_known = true;
    search_state.time_up         = -1;
    search_state.node_count      = 0;
    search_node(6, 1, pos, -SCORE_LIMIT, SCORE_LIMIT);
    EXPECT_EQ(search_state.time_up, 1);
    EXPECT_LT(search_state.node_count, 2000);
}

// Each iteration reports depth, nodes, the score with its mate distance, and the principal
// variation from the root.
TEST_F(SearchBoundsTest, ListenerHearsEveryIterationWithItsLine) {
    Position pos;
    ASSERT_EQ(setup_from_fen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", pos), SetupStatus::OK);
    settings_.level_mode  = LEVEL_DEPTH;
    settings_.depth_limit = 3;
    std::vector<IterationInfo> seen;
    const SearchResult result = think(pos, settings_, THINK_XHINT,
                                      [&seen](const IterationInfo& info) { seen.push_back(info); });
    ASSERT_EQ(seen.size(), 1u);
    const IterationInfo& info = seen[0];
    EXPECT_EQ(info.depth, 3);
    EXPECT_GE(info.seldepth, 3);
    EXPECT_EQ(info.nodes, result.nodes);
    EXPECT_EQ(info.mate_plies, 1);
    EXPECT_EQ(info.score, result.score);
    ASSERT_FALSE(info.pv.empty());
    char text[6];
    move_to_text(info.pv[0], text);
    EXPECT_EQ(std::string(text), "a1a8");
    EXPECT_EQ(mate_plies_of(-result.score), -1);
    EXPECT_EQ(mate_plies_of(12345), 0);
}

}  // namespace
