// The thinking display and the search log, byte for byte.
#include "engine/process_state.h"
#include "game/thinking_output.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The tests compare the text shown while the engine thinks, and the line logged after a search,
// with exact expected strings. Only depth, extension and times are passed as arguments; the
// quiescence setting, level mode, node count and budget flags are read from the globals game and
// search_state. Every test therefore sets those globals first and then calls the formatter, the
// console printers or the log writer.
class ThinkingOutputTest : public EngineTest {};

// The order here is depth, time, extension, time left, as in print_thinking_line;
// write_search_log_line takes the extension before the time.
std::string thinking_line(int depth, int32_t time, int extension, int32_t time_left) {
    char line[THINKING_LINE_SIZE];
    format_thinking_line(line, depth, time, extension, time_left);
    return line;
}

TEST_F(ThinkingOutputTest, ThinkingLinesAsShownInTheExamples) {
    struct Case {
        int depth;
        int quiescence;
        int extension;
        int32_t time;
        int32_t time_left;
        int64_t nodes;
        bool cut_short;
        const char* expected;
    };
    // Times are in hundredths of a second, so 1234 prints as 12.34. A value such as -5 has a whole
    // part of zero and must still keep its sign, giving -0.05. The extension appears only with
    // quiescence on: depth 5 and extension 3 give " 5+ 3." or just " 5.". Column widths are
    // minimums, so a long node count widens the line and is never cut.
    const Case cases[] = {
        {5, 1, 3, 1234, 5678, 45678, false, " 5+ 3.    12.34     56.78     45678 \n"},
        {5, 0, 3, 1234, 5678, 45678, false, " 5.     12.34     56.78     45678 \n"},
        {1, 1, 0, 7, 631, 21, false, " 1+ 0.     0.07      6.31        21 \n"},
        {7, 1, 12, 2555, -1917, 1803344, true, " 7+12.    25.55    -19.17   1803344 CANCELED\n"},
        {3, 0, 0, 100, -100, 5, false, " 3.      1.00     -1.00         5 \n"},
        {3, 0, 0, 0, -5, 5, false, " 3.      0.00     -0.05         5 \n"},
        {3, 0, 0, 0, -12, 5, false, " 3.      0.00     -0.12         5 \n"},
        {12, 1, -2, 10, 0, 123456789, false, "12+-2.     0.10      0.00  123456789 \n"},
        // A node count past 2^31 is printed in full.
        {9, 0, 0, 360000, 0, 3000000000LL, false, " 9.   3600.00      0.00  3000000000 \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        game.settings.quiescence = c.quiescence;
        search_state.node_count  = c.nodes;
        search_state.time_up     = c.cut_short ? 1 : 0;
        EXPECT_EQ(thinking_line(c.depth, c.time, c.extension, c.time_left), c.expected);
    }
}

TEST_F(ThinkingOutputTest, CanceledMarksOnlyAFiredBudget) {
    search_state.node_count = 10;
    // A value of -1 does not count as a fired time budget; a plain nonzero test would wrongly mark
    // the line in time mode below.
    search_state.time_up    = -1;
    // The node budget marks a line only in nodes mode.
    search_state.node_limit_hit = 1;
    game.settings.level_mode    = LEVEL_NODES;
    EXPECT_EQ(thinking_line(2, 0, 0, 0), " 2.      0.00      0.00        10 CANCELED\n");
    game.settings.level_mode = LEVEL_TIME;
    EXPECT_EQ(thinking_line(2, 0, 0, 0), " 2.      0.00      0.00        10 \n");
    search_state.node_limit_hit = 0;
    search_state.time_up        = 0;
    EXPECT_EQ(thinking_line(2, 0, 0, 0), " 2.      0.00      0.00        10 \n");
}

TEST_F(ThinkingOutputTest, ConsoleDisplayOnlyAtTheConsoleWithThinkingShown) {
    search_state.node_count = 21;
    // Runs the full sequence of header, one line and end, so an empty result proves that all three
    // calls kept silent.
    const auto run_display  = [] {
        testing::internal::CaptureStdout();
        print_thinking_header();
        print_thinking_line(1, 7, 0, 631);
        print_thinking_end();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    };
    game.settings.quiescence = 1;
    // The heading has its own spacing for each quiescence setting, because the extension takes up
    // extra columns. The last newline comes from print_thinking_end.
    EXPECT_EQ(run_display(), "ply:    time:   time left:  nodes:\n"
                             " 1+ 0.     0.07      6.31        21 \n"
                             "\n");
    game.settings.quiescence = 0;
    EXPECT_EQ(run_display(), "ply:  time:    time left:  nodes:\n"
                             " 1.      0.07      6.31        21 \n"
                             "\n");
    flags.visual_thinking = 0;
    EXPECT_EQ(run_display(), "");
    // Switched back on so that the XBoard protocol alone accounts for the silence checked next.
    flags.visual_thinking = 1;
    flags.protocol        = ProtocolMode::XBOARD;
    EXPECT_EQ(run_display(), "");
}

TEST_F(ThinkingOutputTest, SearchLogLinesByLevelMode) {
    struct Case {
        int level_mode;
        int quiescence;
        int engine_moves;
        int depth;
        int extension;
        int32_t time;
        int32_t time_left;
        int time_up_flag;
        int node_flag;
        const char* expected;
    };
    // Unlike the display, the log writes times as raw hundredths: 387 stays 387. Depth mode leaves
    // out the time left, and nodes mode leaves out both times. TRUNCATED follows the flag of the
    // budget in use, the node flag in nodes mode and the time flag in time mode, and a flag of -1
    // adds nothing.
    const Case cases[] = {
        {LEVEL_DEPTH, 1, 12, 4, 6, 387, 0, -1, -1, "12. ply=4+6 time=387 levelmode=depth\n"},
        {LEVEL_DEPTH, 0, 1, 4, 6, 0, 0, -1, -1, "1. ply=4 time=0 levelmode=depth\n"},
        {LEVEL_NODES, 0, 7, 9, 2, 0, 0, -1, 1, "7. ply=9 levelmode=nodes TRUNCATED\n"},
        {LEVEL_NODES, 1, 7, 9, 2, 0, 0, -1, 0, "7. ply=9+2 levelmode=nodes\n"},
        {LEVEL_TIME, 1, 30, 6, 5, 2555, -1917, 1, -1,
         "30. ply=6+5 time=2555 timeleft=-1917 TRUNCATED\n"},
        {LEVEL_TIME, 0, 2, 3, 0, 40, 598, 0, -1, "2. ply=3 time=40 timeleft=598\n"},
        // Time and depth writes the line of the timed mode.
        {LEVEL_TIME_AND_DEPTH, 0, 3, 4, 0, 12, 626, 0, -1, "3. ply=4 time=12 timeleft=626\n"},
    };
    // The log is appended to, so each pass compares the whole file with all the lines so far. This
    // catches an overwritten earlier line as well as a wrong new one, and it needs a log that is
    // absent or empty at the start.
    std::string expected_log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        game.settings.level_mode    = c.level_mode;
        game.settings.quiescence    = c.quiescence;
        game.settings.engine_moves  = c.engine_moves;
        search_state.time_up        = c.time_up_flag;
        search_state.node_limit_hit = c.node_flag;
        write_search_log_line(c.depth, c.extension, c.time, c.time_left);
        expected_log += c.expected;
        EXPECT_EQ(read_text_file(SEARCH_LOG_NAME), expected_log);
    }
}

}  // namespace
