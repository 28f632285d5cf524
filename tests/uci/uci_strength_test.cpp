// Limited strength under UCI: UCI_LimitStrength and UCI_Elo declared and set (a value out of
// range changes nothing), a limited search answering every "go" form with a legal move within
// its node budget, the seeded pick repeating itself, and the unlimited search untouched.
#include "board/legal_move.h"
#include "game/game.h"
#include "search/strength_limit.h"
#include "uci/uci_test.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>

namespace {

// Drives the strength limit through setoption lines and reads the results from strength_limit, the
// "info depth" node counts and the "bestmove" text. The limit is made of a switch and an Elo that
// are set separately, and strength_plan_for turns the Elo into the node budget that the searches
// are measured against. Node counts serve as the measure of what a search did: equal counts stand
// for an unchanged search, and a count near the budget for a limited one.
class UciStrengthTest : public UciTest {
  protected:
    // The node count of the last "info depth" line, -1 when there is none.
    static int64_t last_nodes(const std::string& out) {
        // A dot does not match a line break, so each match stays within one info line and the loop
        // ends with the count of the last one. The -1 kept when nothing matches fails the callers'
        // check for more than 0 nodes.
        const std::regex info(R"(info depth .* nodes (\d+))");
        int64_t nodes = -1;
        for (auto it = std::sregex_iterator(out.begin(), out.end(), info);
             it != std::sregex_iterator(); ++it) {
            nodes = std::stoll((*it)[1].str());
        }
        return nodes;
    }
};

TEST_F(UciStrengthTest, TheOptionsAreDeclaredAndTakeOnlyValuesInRange) {
    const std::string handshake = run("uci");
    EXPECT_NE(handshake.find("option name UCI_LimitStrength type check default false\n"),
              std::string::npos);
    const std::string range = " min " + std::to_string(MIN_LIMITED_ELO) + " max " +
                              std::to_string(MAX_LIMITED_ELO) + "\n";
    EXPECT_NE(handshake.find("option name UCI_Elo type spin default 1500" + range),
              std::string::npos)
        << handshake;
    struct Case {
        const char* name;
        std::string value;  // empty: "value" with nothing after it
        bool taken;
        bool enabled;  // afterwards
        int elo;
    };
    constexpr const char* ELO   = "uci_elo";  // option names are matched whatever their case
    constexpr const char* LIMIT = "UCI_LimitStrength";
    constexpr int HIGH          = MAX_LIMITED_ELO;
    // The rows run in order on the same settings, and a refused row expects what the rows before
    // it left. The first sets 1700 while the limit is off, and the second finds it still there
    // when the limit goes on.
    const Case cases[]          = {
                 {ELO, "1700", true, false, 1700},
                 {LIMIT, "true", true, true, 1700},
                 {ELO, std::to_string(MIN_LIMITED_ELO), true, true, MIN_LIMITED_ELO},
                 {ELO, std::to_string(HIGH), true, true, HIGH},
                 {ELO, std::to_string(MIN_LIMITED_ELO - 1), false, true, HIGH},
                 {ELO, std::to_string(HIGH + 1), false, true, HIGH},
                 {ELO, "-1500", false, true, HIGH},
                 {ELO, "1500.5", false, true, HIGH},
                 {ELO, "strong", false, true, HIGH},
                 {ELO, "", false, true, HIGH},
                 {LIMIT, "1", false, true, HIGH},
                 {LIMIT, "false", true, false, HIGH},
                 {LIMIT, "maybe", false, false, HIGH},
    };
    for (const Case& c : cases) {
        std::string line = "setoption name ";
        line += c.name;
        line += " value";
        // An empty value must leave the line ending in "value", without a trailing space.
        if (!c.value.empty()) {
            line += ' ';
            line += c.value;
        }
        SCOPED_TRACE(line);
        const std::string out = run(line);
        // Success is silent, so a row counts as taken when the refusal message is absent.
        EXPECT_EQ(out.find("info string option not set") == std::string::npos, c.taken) << out;
        EXPECT_EQ(strength_limit.enabled(), c.enabled);
        EXPECT_EQ(strength_limit.elo(), c.elo);
    }
    // The last rows left the limit off and the Elo at its maximum; switching the limit on must not
    // bring back the 1500 announced at first.
    run("setoption name UCI_LimitStrength value true");
    EXPECT_NE(run("uci").find("option name UCI_Elo type spin default " +
                              std::to_string(MAX_LIMITED_ELO) + range),
              std::string::npos)
        << "the handshake shows the value in force";
}

TEST_F(UciStrengthTest, ALimitedSearchAnswersEveryGoWithALegalMoveWithinItsBudget) {
    // A quiet opening, a position where White mates at once with Qxf7, and a bare king facing a
    // rook, so that the limited pick meets normal, winning and lost play.
    const char* const positions[] = {
        "startpos moves e2e4 e7e5 g1f3 b8c6",
        "fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
        "fen 8/8/8/4k3/8/8/2K5/3R4 b - - 0 1",
    };
    // The four forms bound the search by depth, nodes, time per move and clock, each so generously
    // that the budget should be what ends it.
    const char* const gos[] = {"depth 30", "nodes 50000000", "movetime 60000",
                               "wtime 600000 btime 600000"};
    run("setoption name UCI_LimitStrength value true");
    for (const int elo : {MIN_LIMITED_ELO, 1800}) {  // the top levels take seconds a move
        run("setoption name UCI_Elo value " + std::to_string(elo));
        // Taken from the plan itself, so the test follows any change to the levels.
        const int64_t budget = strength_plan_for(elo).nodes;
        for (const char* position : positions) {
            for (const char* go : gos) {
                SCOPED_TRACE(std::to_string(elo) + " / " + position + " / " + go);
                const std::string out = run(std::string("position ") + position + "\ngo " + go);
                Move move{};
                // The answer is checked against the game as "position" left it, which relies on
                // "go" not playing its move there.
                EXPECT_TRUE(legal_move_from_text(game.position, bestmove_of(out), move)) << out;
                const int64_t nodes = last_nodes(out);
                EXPECT_GT(nodes, 0) << out;
                // The budget stops the search whatever the "go" allowed (the first iteration
                // always completes, and the node count is checked only now and then).
                EXPECT_LT(nodes, budget + 20000) << out;
            }
        }
    }
}

TEST_F(UciStrengthTest, TheSameSeedPlaysTheSameMovesAndTheNoiseVariesThem) {
    run("setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1320");
    // Returns the three best moves as one string, so two seeds differ as soon as one of the
    // positions gets another move.
    const auto moves_with = [](uint64_t seed) {
        std::string moves;
        for (const char* position :
             {"startpos", "startpos moves d2d4", "startpos moves e2e4 c7c5"}) {
            run("ucinewgame");
            // Seeded again for each position, after the new game and just before the search, so
            // that a pick does not depend on how many random numbers earlier searches used.
            strength_limit.seed(seed);
            moves += bestmove_of(run(std::string("position ") + position + "\ngo depth 3")) + " ";
        }
        return moves;
    };
    EXPECT_EQ(moves_with(5), moves_with(5));
    std::set<std::string> seen;
    // Seeds may well agree with one another; two different strings among the 24 are enough.
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        seen.insert(moves_with(seed));
    }
    EXPECT_GT(seen.size(), 1u) << "at the weakest level the seed changes the moves";
}

TEST_F(UciStrengthTest, WithoutTheLimitTheEloChangesNothing) {
    // Each call begins a new game and searches to a fixed depth rather than for a time, which is
    // what makes the node counts of separate calls comparable.
    const auto search = [] {
        run("ucinewgame");
        return run("setoption name Search value full\nposition startpos moves e2e4\ngo depth 10");
    };
    const std::string plain = search();
    run("setoption name UCI_Elo value 1320");
    // With the limit still off, even the lowest setting must leave the node count exactly as it
    // was.
    EXPECT_EQ(last_nodes(search()), last_nodes(plain));
    run("setoption name UCI_LimitStrength value true");
    const int64_t limited = last_nodes(search());
    EXPECT_LT(limited, last_nodes(plain)) << "the weakest level stops at its node budget";
    EXPECT_LT(limited, strength_plan_for(MIN_LIMITED_ELO).nodes + 20000);
}

}  // namespace
