// The full search's tunable numbers: every default within its range, and the options of a
// tuning build, which set a number (and what is derived from it) or refuse a value outside
// its range; an ordinary build offers none of them.
#include "options/options.h"
#include "strong/search/search_params.h"
#include "support/test_support.h"
#include "uci/uci_session.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// The set makes names unique: insert reports false in second for a name already seen, so a
// duplicate fails with that name printed.
TEST(SearchParamsTest, EveryDefaultLiesInItsRangeAndStepsFitTheirRange) {
    std::set<std::string_view> names;
    for (const full::Tunable& t : full::TUNABLES) {
        EXPECT_FALSE(t.name.empty());
        EXPECT_EQ(t.name.find(' '), std::string_view::npos) << t.name;
        EXPECT_TRUE(names.insert(t.name).second) << "twice: " << t.name;
        EXPECT_LE(t.min, t.value) << t.name;
        EXPECT_LE(t.value, t.max) << t.name;
        EXPECT_GT(t.step, 0) << t.name;
        // A range must hold at least two whole steps: one of 0 to 200 allows a step of 100 at
        // most.
        EXPECT_LE(2 * t.step, t.max - t.min) << t.name;
    }
}

// Divisors are never zero anywhere in their range.
TEST(SearchParamsTest, DivisorsStayAboveZero) {
    // Checking min alone is enough, since the test above holds each default at or above its min.
    for (full::Param p : {full::Param::NMP_DEPTH_DIVISOR, full::Param::NMP_EVAL_DIVISOR,
                          full::Param::LMR_DIVISOR}) {
        EXPECT_GT(full::TUNABLES[static_cast<std::size_t>(p)].min, 0);
    }
}

// More depth or more moves searched never reduce less.
TEST(SearchParamsTest, ReductionsGrowWithDepthAndMoves) {
    // Comparing each entry with its next neighbour in both directions orders the whole table; the
    // loops stop at 62 because d + 1 and m + 1 then reach index 63.
    for (int d = 1; d < 63; ++d) {
        for (int m = 1; m < 63; ++m) {
            EXPECT_LE(full::REDUCTIONS.r[d][m], full::REDUCTIONS.r[d + 1][m]) << d << " " << m;
            EXPECT_LE(full::REDUCTIONS.r[d][m], full::REDUCTIONS.r[d][m + 1]) << d << " " << m;
        }
    }
}

class TuningOptionsTest : public EngineTest {
  protected:
    // Runs one line through the UCI handler and returns what it printed to stdout. The capture is
    // closed before returning, as googletest allows only one stdout capture at a time.
    static std::string uci(const std::string& line) {
        testing::internal::CaptureStdout();
        handle_uci_line(line);
        return testing::internal::GetCapturedStdout();
    }
};

#ifdef ENGINE_TUNE

TEST_F(TuningOptionsTest, SetoptionSetsTheNumberAndRefillsTheReductions) {
    // The numbers are global to the process, so the default is kept here and put back at the end.
    const int default_base = full::param(full::Param::LMR_BASE);
    uci("setoption name LmrBase value 0");
    EXPECT_EQ(full::param(full::Param::LMR_BASE), 0);
    EXPECT_EQ(full::REDUCTIONS.r[2][2], 0);  // log(2)^2 / 2.25 below one
    uci("setoption name LmrBase value 100");
    EXPECT_EQ(full::param(full::Param::LMR_BASE), 100);
    // Only the base changed between the two checks, so the entry going from 0 to 1 shows that
    // setoption refilled the table.
    EXPECT_EQ(full::REDUCTIONS.r[2][2], 1);
    const std::string lines = uci("uci");
    // The default listed is the value now set, 100, not the one built in.
    EXPECT_NE(lines.find("option name LmrBase type spin default 100 min 0 max 200\n"),
              std::string::npos)
        << lines;
    // 201 is one past the maximum; the refusal must leave the earlier 100 in place.
    EXPECT_NE(uci("setoption name LmrBase value 201").find("from 0 to 200 is wanted"),
              std::string::npos);
    EXPECT_EQ(full::param(full::Param::LMR_BASE), 100);
    EXPECT_FALSE(full::set_tunable("NoSuchNumber", 1));
    EXPECT_TRUE(full::set_tunable("LmrBase", default_base));
    EXPECT_EQ(full::param(full::Param::LMR_BASE), default_base);
}

#else

TEST_F(TuningOptionsTest, AnOrdinaryBuildOffersNoneAndKeepsItsNumbers) {
    EXPECT_TRUE(tuning_options().empty());
    for (const full::Tunable& t : full::TUNABLES) {
        EXPECT_EQ(find_uci_option(t.name), nullptr) << t.name;
        // Passing the number's own value means that even a call that wrote it would change nothing
        // for later tests.
        EXPECT_FALSE(full::set_tunable(t.name, t.value)) << t.name;
    }
    const int base = full::param(full::Param::LMR_BASE);
    // The value asked for differs from the current one, so a write that slipped through would show
    // in the check below.
    EXPECT_NE(
        uci("setoption name LmrBase value " + std::to_string(base + 1)).find("no such option"),
        std::string::npos);
    EXPECT_EQ(full::param(full::Param::LMR_BASE), base);
}

#endif

}  // namespace
