// The forms of "go" a GUI sends (mate, searchmoves, nodes, depth with one legal move), the
// MultiPV lines, "bestmove ... ponder", and the options with values in and out of range.
#include "board/legal_move.h"
#include "game/game.h"
#include "search/engine_search.h"
#include "support/test_support.h"
#include "uci/uci_options.h"
#include "uci/uci_session.h"
#include "uci/uci_test.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {

class UciGoTest : public UciTest {
  protected:
    void SetUp() override {
        UciTest::SetUp();
        // Chosen after the base set-up so that nothing done there can undo it. Tests that need the
        // designed search switch over with the Search option.
        flags.full_search = 1;
    }
    // Returns the lines of out that contain part, in order and without their line feeds. Empty
    // output gives an empty list, so callers assert on that before they use back() or an index.
    static std::vector<std::string> lines_with(const std::string& out, const std::string& part) {
        std::vector<std::string> found;
        std::size_t start = 0;
        while (start < out.size()) {
            const std::size_t end  = out.find('\n', start);
            const std::string line = out.substr(start, end - start);
            if (line.find(part) != std::string::npos) {
                found.push_back(line);
            }
            // A last line without a line feed leaves end at npos; substr has then taken the rest
            // of the text, and moving start to the end stops the loop.
            start = end == std::string::npos ? out.size() : end + 1;
        }
        return found;
    }
};

TEST_F(UciGoTest, GoFormsEndWhereTheyShould) {
    struct Case {
        const char* position;
        const char* go;
        const char* bestmove;    // a prefix of the bestmove line
        const char* last_depth;  // "info depth N " of the last info line, "" unchecked
    };
    const Case cases[] = {
        // a mate within the moves asked for ends the search at once
        {"fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "mate 4",
         "bestmove h5f7", "info depth 1 "},
        {"fen 6k1/5ppp/8/8/8/8/5PPP/R3R1K1 w - - 0 1", "mate 2", "bestmove a1a8", "info depth 1 "},
        // no mate in one to be found: it ends at the depth where one would show
        {"startpos", "mate 1", "bestmove ", "info depth 1 "},
        {"startpos", "mate 3", "bestmove ", "info depth 5 "},
        // only the listed moves are searched and played
        {"startpos", "depth 4 searchmoves a2a3 h2h4", "bestmove ", "info depth 4 "},
        {"startpos", "searchmoves g1h3 depth 3", "bestmove g1h3", "info depth 3 "},
        // a single legal move is analysed to the depth asked for
        {"fen k7/8/8/8/8/8/8/1R5K b - - 0 1", "depth 8", "bestmove a8a7", "info depth 8 "},
        // a node limit still completes the first iteration
        {"startpos", "nodes 1", "bestmove ", "info depth 1 "},
        // a mate with the hundredth reversible half-move wins, set up or reached by moves
        {"fen 7k/8/6K1/8/8/8/8/R7 w - - 99 80", "depth 10", "bestmove a1a8", "info depth 10 "},
        {"fen 7k/8/6K1/8/8/8/8/R7 w - - 95 78 moves a1b1 h8g8 b1a1 g8h8", "depth 10",
         "bestmove a1a8", "info depth 10 "},
        // the full search deepens past the designed search's deepest iteration
        {"fen 8/8/8/4k3/8/8/8/4K3 w - - 0 1", "depth 40", "bestmove ", "info depth 40 "},
        // more moves than a game can reach (261)
        {"fen knQQQQQB/BR5Q/Q6Q/Q6Q/Q5QB/Q6Q/Q6Q/KQQQQQQQ w - - 0 1", "depth 3", "bestmove ",
         "info depth 3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " / " + c.go);
        const std::string out = run(std::string("position ") + c.position + "\ngo " + c.go);
        const std::vector<std::string> infos = lines_with(out, "info depth");
        ASSERT_FALSE(infos.empty()) << out;
        EXPECT_EQ(infos.back().rfind(c.last_depth, 0), 0u) << out;
        const std::vector<std::string> best = lines_with(out, "bestmove ");
        ASSERT_EQ(best.size(), 1u) << out;
        EXPECT_EQ(best[0].rfind(c.bestmove, 0), 0u) << out;
    }
    const std::string listed = run("position startpos\ngo depth 4 searchmoves a2a3 h2h4");
    const std::string move   = lines_with(listed, "bestmove ")[0].substr(9, 4);
    EXPECT_TRUE(move == "a2a3" || move == "h2h4") << listed;
    for (const std::string& info : lines_with(listed, "info depth")) {
        EXPECT_TRUE(info.find(" pv a2a3") != std::string::npos ||
                    info.find(" pv h2h4") != std::string::npos)
            << info;
    }
}

TEST_F(UciGoTest, BestmoveNamesTheExpectedReply) {
    const std::string out = run("position startpos moves e2e4\ngo depth 5");
    // A dot does not match a line feed, so both captured moves come from one line: the move to
    // play and the reply expected to it.
    const std::regex pv(R"(info depth 5 .* pv (\S+) (\S+))");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(out, found, pv)) << out;
    // The closing line feed in the searched text makes sure that nothing follows the ponder move.
    EXPECT_NE(out.find("bestmove " + found[1].str() + " ponder " + found[2].str() + "\n"),
              std::string::npos)
        << out;
}

// Each depth from 1 to 5 must report four lines ranked 1 to 4 in that order, with scores that do
// not rise and with four different first moves.
TEST_F(UciGoTest, MultiPvGivesOneLinePerMoveBestFirst) {
    run("setoption name MultiPV value 4");
    const std::string out = run("position startpos moves e2e4 e7e5\ngo depth 5");
    for (int depth = 1; depth <= 5; ++depth) {
        // The pattern takes only "score cp" lines, so a mate score would leave its rank out and
        // fail the comparison with 1, 2, 3, 4.
        const std::regex line("info depth " + std::to_string(depth) +
                              R"( seldepth \d+ multipv (\d) score cp (-?\d+) .* pv (\S+))");
        std::vector<int> ranks, scores;
        std::vector<std::string> moves;
        for (auto it = std::sregex_iterator(out.begin(), out.end(), line);
             it != std::sregex_iterator(); ++it) {
            ranks.push_back(std::stoi((*it)[1].str()));
            scores.push_back(std::stoi((*it)[2].str()));
            moves.push_back((*it)[3].str());
        }
        SCOPED_TRACE(depth);
        EXPECT_EQ(ranks, (std::vector<int>{1, 2, 3, 4})) << out;
        // Reading the scores backwards turns "best first" into the ascending order is_sorted
        // wants, and equal scores pass: 30, 12, 12, -5 is read as -5, 12, 12, 30.
        EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend())) << out;
        // unique drops only neighbouring duplicates, so the moves are sorted first. It returns
        // end() when no move occurs twice.
        std::sort(moves.begin(), moves.end());
        EXPECT_EQ(std::unique(moves.begin(), moves.end()), moves.end()) << "four moves" << out;
    }
    run("setoption name MultiPV value 8");
    // Black's king on a8 can go only to a7, because the rook covers the b-file. Eight lines are
    // asked for, but one is all there can be.
    const std::string few = run("position fen k7/8/8/8/8/8/8/1R5K b - - 0 1\ngo depth 2");
    EXPECT_EQ(lines_with(few, "info depth 2 ").size(), 1u) << "one line per legal move" << few;
}

// The designed search knows neither MultiPV nor searchmoves: the full search serves such a
// "go" with the table size the user set, and the designed search is in use again after it.
TEST_F(UciGoTest, FullSearchLentForMultiPvKeepsTheUsersTableSize) {
    // This overrides the full search chosen in SetUp. The budget is read back after Hash is set,
    // so later checks compare against the engine's own figure for 8 MB.
    run("setoption name Search value designed\nsetoption name Hash value 8");
    const uint64_t budget = search_engines.table_bytes();
    ASSERT_EQ(search_engines.in_use(), SearchKind::DESIGNED);
    // Each round has one reason to borrow the full search: first two lines, then a move list with
    // MultiPV put back to 1.
    for (const char* go : {"setoption name MultiPV value 2\ngo depth 3",
                           "setoption name MultiPV value 1\ngo depth 3 searchmoves e2e4 d2d4"}) {
        SCOPED_TRACE(go);
        const std::string out = run(std::string("position startpos\n") + go);
        EXPECT_NE(out.find("bestmove "), std::string::npos) << out;
        EXPECT_EQ(search_engines.in_use(), SearchKind::DESIGNED);
        EXPECT_EQ(flags.full_search, 0);
        EXPECT_EQ(search_engines.table_bytes(), budget);
        // The designed search must have its table back after the loan, not just be marked as in
        // use; the check lets the allocation fall at most 12 bytes short of the budget.
        EXPECT_GE(search_engines.allocated_bytes(SearchKind::DESIGNED), budget - 12);
    }
    // A search that fills most of a 1 MB table leaves a 64 MB one nearly empty.
    run("setoption name Hash value 64\nsetoption name MultiPV value 2");
    const std::string out                = run("position startpos\ngo depth 11");
    const std::vector<std::string> infos = lines_with(out, " hashfull ");
    ASSERT_FALSE(infos.empty()) << out;
    const std::string& last = infos.back();
    // " hashfull " is ten characters long, so the number starts ten past the match, and stoi stops
    // at the blank or line end after it. UCI counts hashfull in thousandths, so the limit of 300
    // means under 30 percent full.
    const int hashfull      = std::stoi(last.substr(last.find(" hashfull ") + 10));
    EXPECT_LT(hashfull, 300) << last;
}

TEST_F(UciGoTest, OptionValuesInRangeTakeEffectAndOthersChangeNothing) {
    struct Case {
        const char* line;
        bool taken;
    };
    const Case cases[] = {
        {"setoption name MultiPV value 64", true},
        {"setoption name MultiPV value 0", false},
        {"setoption name MultiPV value 257", false},
        {"setoption name Threads value 8", true},
        {"setoption name Threads value 0", false},
        {"setoption name Ponder value true", true},
        {"setoption name Ponder value yes", false},
        {"setoption name Search value designed", true},
        {"setoption name Search value fast", false},
        {"setoption name Move Overhead value 5001", false},
        {"setoption name Move Overhead value 0", true},
        {"setoption name Hash value 0", false},
        {"setoption name Hash value x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const OptionValues before = option_values;
        const int threads         = search_engines.threads();
        const int32_t search      = flags.full_search;
        const std::string out     = run(c.line);
        EXPECT_EQ(out.find("option not set") == std::string::npos, c.taken) << out;
        if (!c.taken) {
            EXPECT_EQ(option_values.multipv, before.multipv);
            EXPECT_EQ(search_engines.threads(), threads);
            EXPECT_EQ(option_values.ponder, before.ponder);
            EXPECT_EQ(option_values.move_overhead_ms, before.move_overhead_ms);
            EXPECT_EQ(flags.full_search, search);
        }
    }
    EXPECT_EQ(option_values.multipv, 64);
    EXPECT_EQ(search_engines.threads(), 8);
    EXPECT_TRUE(option_values.ponder);
    EXPECT_EQ(flags.full_search, 0);
    const std::string handshake = run("uci");
    for (const char* option : {"option name Hash type spin default 16 min 1 max 32768",
                               "option name Ponder type check default false",
                               "option name MultiPV type spin default 1 min 1 max 256",
                               "option name Threads type spin default 1 min 1 max 256"}) {
        EXPECT_NE(handshake.find(std::string(option) + "\n"), std::string::npos) << option;
    }
}

}  // namespace
