// The console help: it fits a terminal and names every command a player needs, and every word
// it offers as a command is one the interpreter answers (never "Unknown command").
#include "console/console_help.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

TEST(ConsoleHelp, FitsOneScreen) {
    const std::string text(console_help_text());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        SCOPED_TRACE(line);
        EXPECT_LT(line.size(), 80u);
    }
    EXPECT_LE(count, 20);
}

TEST(ConsoleHelp, NamesWhatAPlayerNeeds) {
    const std::string text(console_help_text());
    const char* needed[] = {"e2e4",     "Nf3",       "O-O",       "go",        "undo",
                            "remove",   "new",       "levelmode", "sd",        "level",
                            "nodes",    "setboard",  "saveboard", "loadboard", "savegame",
                            "loadgame", "display",   "reverse",   "hint",      "quit",
                            "\"uci\"",  "\"xboard\""};
    for (const char* word : needed) {
        EXPECT_NE(text.find(word), std::string::npos) << word;
    }
}

class ConsoleHelpCommands : public EngineTest {};

TEST_F(ConsoleHelpCommands, EveryOfferedCommandIsKnownToTheInterpreter) {
    // Commands that take no argument, or whose argument is harmless here, as the help shows them.
    const char* lines[] = {"undo", "remove",     "new",          "force",   "levelmode time",
                           "sd 3", "nodes 1000", "level 40 5 0", "display", "reverse"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const std::string output = run_commands(std::string(line) + "\nquit\n");
        EXPECT_EQ(output.find("Unknown command"), std::string::npos) << output;
    }
}

}  // namespace
