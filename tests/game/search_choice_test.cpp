// Choosing the search: the command word, the full search's scores in the engine's units,
// and a move played through the engine's turn.
#include "engine/process_state.h"
#include "game/game.h"
#include "game/search_choice.h"
#include "protocol/report_format.h"
#include "search/search_state.h"
#include "search/think.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// These tests follow the choice between the two searches from the typed command down to the move
// played. They enter at different depths: command text through run_commands, the score conversion
// by itself, run_selected_search called directly, and a whole XBoard script ending in "go". The
// choice travels in the global flags.full_search, so each test sets it, directly or by command,
// before anything reads it.
class SearchChoiceTest : public EngineTest {};

TEST_F(SearchChoiceTest, SearchmodeSelectsTheSearchAndRefusesOtherWords) {
    struct Case {
        const char* input;
        int32_t full_search;
        bool refused;
    };
    // The refused rows expect 0, the value set before each command, so a rejected or missing word
    // must leave the choice as it was.
    const Case cases[] = {
        {"searchmode full", 1, false}, {"searchmode designed", 0, false},
        {"searchmode FULL", 1, false}, {"searchmode fast", 0, true},
        {"searchmode", 0, true},
    };
    for (const Case& c : cases) {
        // Without this, the 1 left by "searchmode FULL" would still be there when "searchmode
        // fast" is checked.
        flags.full_search        = 0;
        const std::string output = run_commands(c.input);
        EXPECT_EQ(flags.full_search, c.full_search) << c.input;
        EXPECT_EQ(output.find("Unknown command") != std::string::npos, c.refused) << c.input;
    }
}

TEST_F(SearchChoiceTest, IterationScoresReadBackAsTheSearchGaveThem) {
    struct Case {
        int score_cp, mate_moves, cp_shown, mate_shown;
    };
    // Ordinary scores are held to 10000 centipawns either way, so 40000 reads back as 10000 and
    // cannot be taken for a mate. Mate distances keep their sign and count moves.
    const Case cases[] = {
        {0, 0, 0, 0},         {37, 0, 37, 0},         {-250, 0, -250, 0},
        {40000, 0, 10000, 0}, {-40000, 0, -10000, 0}, {0, 1, 0, 1},
        {0, 3, 0, 3},         {0, -1, 0, -1},         {0, -4, 0, -4},
    };
    for (const Case& c : cases) {
        const int32_t score = engine_score_of(c.score_cp, c.mate_moves);
        EXPECT_EQ(mate_moves_from_score(score), c.mate_shown) << c.score_cp << " " << c.mate_moves;
        if (c.mate_shown == 0) {
            EXPECT_EQ(centipawns_from_score(score), c.cp_shown) << c.score_cp;
        }
        // Together these two lines also require exactly zero plies for an ordinary score, since
        // both comparisons must then be false.
        EXPECT_EQ(mate_plies_of(score) > 0, c.mate_moves > 0);
        EXPECT_EQ(mate_plies_of(score) < 0, c.mate_moves < 0);
    }
}

TEST_F(SearchChoiceTest, NodesModeReportsEveryIterationWithinTheBudget) {
    flags.full_search       = 1;
    // A copy, because the search call counts its move in the settings it is given; game.settings
    // stays as it was.
    EngineSettings settings = game.settings;
    settings.level_mode     = LEVEL_NODES;
    settings.node_limit     = 20000;
    settings.engine_moves   = 0;
    std::vector<IterationInfo> seen;
    const SearchResult result = run_selected_search(
        from_fen("r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 4 4"), settings,
        THINK_MOVE, ThinkTime{}, [&seen](const IterationInfo& info) { seen.push_back(info); });
    ASSERT_TRUE(result.has_move);
    char text[6] = {};
    move_to_text(result.candidates.moves[0], text);
    EXPECT_STREQ(text, "f3f7");  // the scholar's mate
    EXPECT_GT(result.mate_plies, 0);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(seen.empty());
    int64_t nodes = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Depths must run 1, 2, 3 without a gap or a repeat.
        EXPECT_EQ(seen[i].depth, static_cast<int>(i) + 1);
        // Each report carries the nodes of its own iteration, so the budget applies to their sum.
        nodes += seen[i].nodes;
    }
    EXPECT_LE(nodes, 20000);
    EXPECT_EQ(settings.engine_moves, 1);
}

TEST_F(SearchChoiceTest, TheEngineTurnPlaysTheSelectedSearchsMoveUnderXBoard) {
    // Only the designed search counts its nodes in the shared search state.
    for (const char* kind : {"full", "designed"}) {
        // The node count checked below is global, so each pass has to start from a fresh state.
        reset_process_state();
        // The order matters: the mode, book and depth settings must be in force and the position
        // set up before "go" starts the engine's turn. Rook a1 to a8 mates on the back rank, as
        // the king's own pawns block its escape, so both searches should agree on it.
        const std::string output =
            run_commands(std::string("xboard\nsearchmode ") + kind + "\nusebook off\nsd 3\n" +
                         "setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\ngo\n");
        EXPECT_NE(output.find("move a1a8"), std::string::npos) << kind << output;
        EXPECT_EQ(search_state.node_count > 0, std::string(kind) == "designed") << kind;
    }
}

}  // namespace
