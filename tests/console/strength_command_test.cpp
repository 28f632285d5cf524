// The strength limit from the console ("elo N", "elo off") and from XBoard's options
// ("Limit Strength", "Elo"): values in range set it, anything else changes nothing.
#include "search/strength_limit.h"
#include "support/test_support.h"
#include "xboard/xboard_options.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class StrengthCommandTest : public EngineTest {};

// The rows run in order on one state, so each expectation builds on the rows before it. A refused
// value leaves both the switch and the number alone.
TEST_F(StrengthCommandTest, TheConsoleSetsShowsAndLiftsTheLimit) {
    struct Case {
        std::string input;
        std::string output;
        bool enabled;  // afterwards
        // Kept apart from the switch: "elo off" lifts the limit but the 2000 stays stored.
        int elo;
    };
    // Built from the constants, so the expected text follows the range if it changes.
    const std::string refused = "Elo: a number from " + std::to_string(MIN_LIMITED_ELO) + " to " +
                                std::to_string(MAX_LIMITED_ELO) + ", or off\n";
    const Case cases[] = {
        {"elo", "Strength: full\n", false, DEFAULT_LIMITED_ELO},
        {"elo 2000", "Strength: Elo 2000\n", true, 2000},
        {"elo 900", refused, true, 2000},
        {"elo fast", refused, true, 2000},
        {"elo", "Strength: Elo 2000\n", true, 2000},
        {"elo off", "Strength: full\n", false, 2000},
        {"elo " + std::to_string(MAX_LIMITED_ELO + 1), refused, false, 2000},
        {"elo 1320", "Strength: Elo 1320\n", true, 1320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(run_commands(c.input + "\n"), c.output);
        EXPECT_EQ(strength_limit.enabled(), c.enabled);
        EXPECT_EQ(strength_limit.elo(), c.elo);
    }
}

TEST_F(StrengthCommandTest, XboardOptionsSetTheLimitAndAnnounceIt) {
    struct Case {
        const char* text;
        // The return value of apply_xboard_option(): false when the name is known but its value is
        // refused. Only 0 and 1 are accepted for the switch, and "2k" fails because of the letter
        // after the digit.
        bool taken;
        bool enabled;  // afterwards
        // Unlike the console's "elo N", setting the number here does not switch the limit on: the
        // last row stores 1320 while it stays off.
        int elo;
    };
    const Case cases[] = {
        {"Limit Strength=1", true, true, DEFAULT_LIMITED_ELO},
        {"Elo=2000", true, true, 2000},
        {"Elo=1000", false, true, 2000},
        {"Elo=2900", false, true, 2000},
        {"Elo=", false, true, 2000},
        {"Elo=2k", false, true, 2000},
        {"Limit Strength=true", false, true, 2000},
        {"Limit Strength=0", true, false, 2000},
        {"Limit Strength=2", false, false, 2000},
        {"Elo=1320", true, false, 1320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(apply_xboard_option(c.text), c.taken);
        EXPECT_EQ(strength_limit.enabled(), c.enabled);
        EXPECT_EQ(strength_limit.elo(), c.elo);
    }
    testing::internal::CaptureStdout();
    // The rows above end with the limit off and the number at 1320, the same values these two
    // features announce.
    print_option_features();
    const std::string features = testing::internal::GetCapturedStdout();
    EXPECT_NE(features.find("feature option=\"Limit Strength -check 0\"\n"), std::string::npos)
        << features;
    // In a spin option the value comes first, then the lowest and highest allowed, so 1320 appears
    // twice.
    EXPECT_NE(features.find("feature option=\"Elo -spin 1320 1320 " +
                            std::to_string(MAX_LIMITED_ELO) + "\"\n"),
              std::string::npos)
        << features;
}

}  // namespace
