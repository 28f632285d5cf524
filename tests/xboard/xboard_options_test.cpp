// XBoard's engine options: "option NAME=VALUE" changes the setting its name says, and a
// name or value the engine does not know changes nothing.
#include "game/game.h"
#include "search/hash_table.h"
#include "support/test_support.h"
#include "xboard/xboard_options.h"

#include <gtest/gtest.h>

namespace {

// Drives the option parser with text and then reads back the shared settings it writes, which
// carry over from one step to the next. The fixture adds nothing to EngineTest; it gives these
// tests a suite of their own.
class XboardOptionTest : public EngineTest {};

TEST_F(XboardOptionTest, OptionsChangeWhatTheirNamesSayAndNothingElse) {
    struct Case {
        const char* text;
        bool taken;
        int32_t full_search;  // afterwards
        int32_t emotion;
    };
    // Each row expects the state left by the rows above it, so their order matters: "Search=full"
    // sets 1, and the refused "Search=quick" must still show 1.
    flags.full_search     = 0;
    game.settings.emotion = 1;
    const Case cases[]    = {
           {"Search=full", true, 1, 1}, {"Search=quick", false, 1, 1}, {"Style=calm", true, 1, 0},
           {"Style=Calm", false, 1, 0}, {"Style", false, 1, 0},        {"Search=designed", true, 0, 0},
           {"Hash=0", false, 0, 0},     {"Hash=lots", false, 0, 0},    {"Threads=2", false, 0, 0},
           {"=full", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(apply_xboard_option(c.text), c.taken);
        EXPECT_EQ(flags.full_search, c.full_search);
        EXPECT_EQ(game.settings.emotion, c.emotion);
    }
    // The number counts units of 1024 * 1024 bytes, and the table holds as many Moves as fit.
    EXPECT_TRUE(apply_xboard_option("Hash=2"));
    EXPECT_EQ(hash_table.entry_count, 2u * 1024 * 1024 / sizeof(Move));
}

TEST_F(XboardOptionTest, TheCommandReadsTheRestOfItsLine) {
    flags.full_search     = 0;
    // The blanks and carriage return must not become part of the value.
    const std::string out = capture_with_stream("Search=full  \r\nnext", option_command);
    EXPECT_EQ(out, "");
    EXPECT_EQ(flags.full_search, 1);
}

}  // namespace
