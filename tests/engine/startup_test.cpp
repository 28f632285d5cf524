// Start-up: the key table, the start-up settings, the settings file (missing, empty, with
// commands), the emptied logs, the book step and the command loop's end.
#include "engine/process_state.h"
#include "engine/startup.h"
#include "support/test_support.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// Runs the whole engine on `input` and returns its standard output.
std::string run_engine_on(const std::string& input) {
    // The return code is checked inside the callback, so every test that runs the engine also
    // requires it to end with 0.
    return capture_with_stream(
        input, [](std::FILE* stream) { EXPECT_EQ(run_engine(file_line_source(stream)), 0); });
}

// The exact text printed before the book step, spelling included. The test cuts the output at
// "Loading" and compares all that comes before it.
const char* const BANNER_LINES =
    "Quodrel 1.20 by Velmorin\n"
    "\nIf you delete me, the \"Tirabel\" game will not work!\n"
    "\nPlease read txt file. There is a information about settings, control,\n"
    "and graphic interface.\n"
    "\n";

// A missing settings file is created with the book switched on, so tests that want the plain
// start-up values first write an empty one.
class StartupTest : public EngineTest {};

TEST_F(StartupTest, KeyTableIsTheSameInEveryRun) {
    write_text_file(SETTINGS_FILE_NAME, "");
    run_engine_on("quit");
    // Two fixed entries pin the sequence itself; comparing two runs alone would not notice a
    // change that affects both equally.
    EXPECT_EQ(key_table.keys[0], 1678874814u);
    EXPECT_EQ(key_table.keys[1], 628145516u);
    for (int colour = 0; colour < 2; ++colour) {
        for (int square = 0; square < 64; ++square) {
            // The entries under type 7 stay zero for both colours, 128 of the 1024.
            EXPECT_EQ(key_table.keys[key_index(colour, 7, square)], 0u);
        }
    }
    // A copy is needed because the second run fills the same global table again.
    const KeyTable first = key_table;
    run_engine_on("quit");
    for (int i = 0; i < 1024; ++i) {
        // ASSERT stops at the first difference instead of reporting up to 1024 of them.
        ASSERT_EQ(key_table.keys[i], first.keys[i]) << i;
    }
}

TEST_F(StartupTest, EmptySettingsFileLeavesTheStartUpValues) {
    write_text_file(SETTINGS_FILE_NAME, "");
    const std::string output = run_engine_on("xboard quit");
    EXPECT_EQ(output.substr(0, output.find("Loading")), BANNER_LINES);
    EXPECT_EQ(output.find(" games\n"), std::string::npos) << "no book was loaded";
    const EngineSettings& s = game.settings;
    // The order here must match `expected`, since a failure names only the index: "field 2" is
    // depth_limit, with a start-up value of 4.
    const int32_t values[]  = {
         s.engine_colour, s.level_mode,     s.depth_limit,       s.node_limit, s.base_time,
         s.increment,     s.control_period, s.moves_per_control, s.quiescence, s.engine_moves,
         s.time_used,     s.emotion,        s.use_book,          s.last_depth};
    const int32_t expected[] = {1, 1, 4, 12000, 30000, 0, 0, 0, 0, 0, 0, 3, 0, 0};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(values[i], expected[i]) << "field " << i;
    }
    EXPECT_EQ(flags.startup_complete, 1);
    // An empty file counts as present and is not filled with the defaults.
    EXPECT_EQ(read_text_file(SETTINGS_FILE_NAME), "");
}

TEST_F(StartupTest, MissingSettingsFileIsCreatedAndApplied) {
    const std::string output = run_engine_on("xboard quit");
    EXPECT_EQ(read_text_file(SETTINGS_FILE_NAME), "quiescentsearch on\nusebook on\n");
    EXPECT_EQ(game.settings.quiescence, 1);
    EXPECT_EQ(game.settings.use_book, 1);
    // The created file's "usebook on" already takes effect in this run. No book file exists, so
    // the step reports 0 games and goes on.
    EXPECT_NE(output.find("Loading master's book...\n0 games\nloaded\n"), std::string::npos)
        << output;
    EXPECT_EQ(read_text_file(COMMAND_LOG_NAME), "xboard\nquit\n") << "the created file is not read";
}

TEST_F(StartupTest, SettingsFileWordsAreInterpretedAndLoggedAfterTheLogsAreEmptied) {
    write_text_file(COMMAND_LOG_NAME, "old command log\n");
    write_text_file(SEARCH_LOG_NAME, "old search log\n");
    // The "quit" in the middle is logged but does not stop the reading: "levelmode depth" behind
    // it still applies. The last word ends without a newline and is read all the same.
    write_text_file(SETTINGS_FILE_NAME, "sd 6\nquit\n  levelmode\tdepth\nbogus");
    const std::string output = run_engine_on("display\nxboard new sd 3 quit sd 9");
    // The old line is gone and the settings file's words come first, so the log is emptied before
    // that file is interpreted. On standard input quit does end the reading, and "sd 9" is not
    // logged.
    EXPECT_EQ(read_text_file(COMMAND_LOG_NAME),
              "sd\n6\nquit\nlevelmode\ndepth\nbogus\ndisplay\nxboard\nnew\nsd\n3\nquit\n");
    EXPECT_EQ(read_text_file(SEARCH_LOG_NAME), "");
    EXPECT_EQ(game.settings.depth_limit, 3) << "words after quit are not read";
    EXPECT_EQ(game.settings.level_mode, LEVEL_DEPTH);
    // The complaint about "bogus" comes before "Loading", which places the settings file ahead of
    // the book step.
    EXPECT_NE(output.find("Unknown command\nLoading master's book...\nloaded\n"), std::string::npos)
        << output;
}

TEST_F(StartupTest, TheBookStepLoadsTheBookAndSeedsTheSearchTable) {
    write_text_file(SETTINGS_FILE_NAME, "usebook on\nsethashtable 1024\n");
    // Three games, unsorted and with one repeated, so that both the sorting and the removal of
    // duplicates show in the file afterwards.
    write_text_file("quodrelmasters.book", "e2e4e7e5\nd2d4\ne2e4e7e5\n");
    const std::string output = run_engine_on("xboard");
    EXPECT_NE(output.find("1024 KB alocated for hash tables\n"
                          "Loading master's book...\n3 games\nSorting book... done\n"
                          "3 situations (2 in hashtables)\nloaded\n"),
              std::string::npos)
        << output;
    // The book step rewrites the file itself: sorted, with the repeated game kept once, although
    // the message above counts 3 games.
    EXPECT_EQ(read_text_file("quodrelmasters.book"), "d2d4\ne2e4e7e5\n");
    EXPECT_EQ(book_state.loaded, 1);
}

TEST_F(StartupTest, EndOfInputWithoutQuitEndsNormally) {
    write_text_file(SETTINGS_FILE_NAME, "");
    // The last word is ended by the end of the input alone and must still be played. Force mode
    // keeps the length at one move.
    const std::string output = run_engine_on("xboard\nforce\ne2e4");
    EXPECT_EQ(game.move_text.length, 5);
    EXPECT_EQ(hash_table.entries, nullptr) << "the search table is released at the end";
}

}  // namespace
