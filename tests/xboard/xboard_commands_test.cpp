// The XBoard front end's commands and the console's additions: words taken silently, ping,
// thinking lines with "post", playother and result, moves in algebraic notation, help, and
// the time limits taken from the front end's clock.
#include "console/console_help.h"
#include "console/settings_commands.h"
#include "engine/command_interpreter.h"
#include "engine/process_state.h"
#include "game/tables.h"
#include "game/xboard_output.h"
#include "search/engine_search.h"
#include "search/think.h"
#include "search/time_policy.h"
#include "support/test_support.h"
#include "xboard/xboard_commands.h"
#include "xboard/xboard_options.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Most tests here feed a script of commands to the interpreter, compare the printed answer with
// the exact text expected, and then read the game, flags and settings the script left behind. That
// state is shared by the whole process, so tests that loop over cases call reset_process_state()
// where a case must not inherit from the one before. The scripts often use "force" to set up a
// position without the engine replying, and a depth of 1 to keep its answer quick. The clock tests
// at the end skip the commands and ask the time policy directly, with their own position and
// settings.
constexpr const char* MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1";
constexpr const char* MIDDLE_GAME =
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9";

// Moves lie five bytes apart and only the first four are copied, so a length of 15 gives three
// moves from offsets 0, 5 and 10. A promotion therefore shows without its piece: bxa8=Q reads
// b7a8.
std::string game_text() {
    std::string text;
    for (int i = 0; i < game.move_text.length; i += 5) {
        text.append(text.empty() ? "" : " ").append(game.move_text.text + i, 4);
    }
    return text;
}

class XboardCommandsTest : public EngineTest {};

TEST_F(XboardCommandsTest, WordsWithNothingToSayAreTakenSilently) {
    const char* lines[] = {"draw",           "random",
                           "hard",           "easy",
                           "computer",       "?",
                           "post",           "nopost",
                           "name Fairy-Max", "rating 2100 1900",
                           "time 1234",      "otim 99",
                           "st 5",           "accepted ping",
                           "rejected ping",  "result 1-0 {x}"};
    // A command must also consume its arguments, since a word left over would be read as the next
    // command and answered with "Unknown command".
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run_commands(std::string("xboard\n") + line + "\n"), "");
    }
    // The loop has already sent the same time, otim and st lines. Without this reset the checks
    // below could pass on values left over from it.
    reset_process_state();
    run_commands("xboard\ntime 1234\notim 99\nst 5\npost\n");
    EXPECT_EQ(flags.clock.known, 1);
    EXPECT_EQ(flags.clock.engine_centis, 1234);
    EXPECT_EQ(flags.clock.opponent_centis, 99);
    EXPECT_EQ(flags.clock.seconds_per_move, 5);
    EXPECT_EQ(flags.post_thinking, 1);
    run_commands("level 40 5 0\nnopost\nnew\n");
    EXPECT_EQ(flags.clock.seconds_per_move, 0) << "a level ends the fixed time per move";
    EXPECT_EQ(flags.clock.known, 0) << "a new game forgets the old clock";
    EXPECT_EQ(flags.post_thinking, 0);
}

// Analysis searches until a line comes; read from anything but the input queue (a settings
// file, this test) nothing could stop it, so it is refused there.
TEST_F(XboardCommandsTest, AnalysisNeedsTheInputQueue) {
    // Both "analyze" and "exit" are refused, hence two messages. "force" keeps the engine from
    // answering e2e4, so exactly one move of five bytes is recorded.
    EXPECT_EQ(run_commands("xboard\nforce\nanalyze\ne2e4\nexit\n"),
              "Unknown command\nUnknown command\n");
    EXPECT_EQ(flags.analyzing, 0);
    EXPECT_EQ(game.move_text.length, 5) << "the move is played as usual";
}

TEST_F(XboardCommandsTest, PongFollowsEverythingBeforeIt) {
    const std::string out = run_commands(std::string("xboard\nping 1\nlevelmode depth\nsd 1\n"
                                                     "force\nsetboard ") +
                                         MATE_IN_ONE + "\ngo\nping 22\n");
    // The whole output is compared, so the order counts: "pong 22" may come only after the move
    // and the result that the earlier "go" produced.
    EXPECT_EQ(out, "pong 1\nmove d1d8\n1-0 {White mates}\npong 22\n");
}

TEST_F(XboardCommandsTest, PostShowsOneThinkingLinePerIterationBeforeTheMove) {
    struct Case {
        const char* switch_word;
        const char* output;
    };
    const Case cases[] = {
        {"post", "1 100001 0 NODES d1d8\nmove d1d8\n1-0 {White mates}\n"},
        {"nopost", "move d1d8\n1-0 {White mates}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switch_word);
        reset_process_state();
        std::string out =
            run_commands(std::string("xboard\nlevelmode depth\nsd 1\n") + c.switch_word +
                         "\nforce\nsetboard " + MATE_IN_ONE + "\ngo\n");
        // The node count may change with the search, so it is masked. In "1 100001 0 57 d1d8" the
        // text " 0 " is found at index 8, the count starts at 11 and the next space is at 13, so
        // two characters are replaced. Output that does not open with the thinking line is left as
        // it is.
        const size_t nodes = out.find(" 0 ");
        if (nodes != std::string::npos && out.rfind("1 100001", 0) == 0) {
            out.replace(nodes + 3, out.find(' ', nodes + 3) - nodes - 3, "NODES");
        }
        EXPECT_EQ(out, c.output);
    }
}

TEST_F(XboardCommandsTest, FullSearchPlaysCrowdedSetUpsAndMatesOnTheHundredthHalfMove) {
    struct Case {
        const char* setup;  // setboard and moves
        const char* move;
    };
    // The first set-up has 23 white queens, and any move will do. In the second the clock stands
    // at 99, so a1a8 is both the hundredth half-move and mate, and mate must win over the draw.
    // The third reaches 99 by four moves played from 95, which also bring the first position back.
    const Case cases[] = {
        {"setboard knQQQQQB/BR5Q/Q6Q/Q6Q/Q5QB/Q6Q/Q6Q/KQQQQQQQ w - - 0 1", "move "},
        {"setboard 7k/8/6K1/8/8/8/8/R7 w - - 99 80", "move a1a8\n"},
        {"setboard 7k/8/6K1/8/8/8/8/R7 w - - 95 78\na1b1\nh8g8\nb1a1\ng8h8", "move a1a8\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        reset_process_state();
        const std::string out =
            run_commands(std::string("xboard\noption Search=full\nlevelmode depth\nsd 4\nforce\n") +
                         c.setup + "\ngo\n");
        // The text is searched for, not compared whole, because a mating move is followed by a
        // result line.
        EXPECT_NE(out.find(c.move), std::string::npos) << out;
    }
}

TEST_F(XboardCommandsTest, ThinkingLineFormat) {
    // One pawn in the engine's units is 2 to the power 24 and prints as 100, so one and a half
    // pawns give 150 and minus a quarter gives -25.
    const int32_t pawn = 16777216;
    const Move e2e4{4, 1, 4, 3, NO_PROMOTION, 0, 0, 0};
    const Move e7e5{4, 6, 4, 4, NO_PROMOTION, 0, 0, 0};
    struct Case {
        int32_t score;  // in the engine's units
        int mate_moves;
        std::vector<Move> pv;
        const char* line;
    };
    // A mate count other than zero replaces the score: 100000 plus the moves to mate, negated when
    // the engine is being mated, so 2 gives 100002 and -1 gives -100001. An empty line of moves
    // must leave no space at the end.
    const Case cases[] = {
        {pawn * 3 / 2, 0, {e2e4, e7e5}, "5 150 42 1234 e2e4 e7e5"},
        {-pawn / 4, 0, {e2e4}, "5 -25 42 1234 e2e4"},
        {0, 1, {e2e4}, "5 100001 42 1234 e2e4"},
        {0, 2, {e2e4}, "5 100002 42 1234 e2e4"},
        {0, -1, {e2e4}, "5 -100001 42 1234 e2e4"},
        {pawn, 0, {}, "5 100 42 1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The 1234 is the node count and the 42 the time; the printed line puts them the other way
        // round, time first.
        const IterationInfo info{
            5, 9,     c.score, 0,   centipawns_from_score(c.score), c.mate_moves, 1234, 42,
            0, false, false,   c.pv};
        EXPECT_EQ(xboard_thinking_text(info), c.line);
    }
}

TEST_F(XboardCommandsTest, PlayotherTakesTheSideNotToMoveAndResultEndsTheGame) {
    // White is to move after "new", so playother gives the engine Black. It also ends the force
    // mode, which is why e2e4 gets a reply and the game holds two moves, ten bytes.
    std::string out = run_commands("xboard\nlevelmode depth\nsd 1\nnew\nforce\nplayother\ne2e4\n");
    EXPECT_EQ(out.rfind("move ", 0), 0u) << "the engine answers as Black: " << out;
    EXPECT_EQ(game.settings.engine_colour, ENGINE_BLACK);
    EXPECT_EQ(game.move_text.length, 10);

    // The result makes the engine stop answering but does not clear the game: d2d4 is added as the
    // third move, giving 15.
    out = run_commands("result 1/2-1/2 {Game drawn by agreement}\nd2d4\n");
    EXPECT_EQ(out, "") << "after the result a move is taken, not answered";
    EXPECT_EQ(game.move_text.length, 15);
}

// The moves are separate words read one after another, so those before a refused one stay in the
// game and appear in text.
struct SanCase {
    const char* setup;  // FEN, or empty for the initial position
    const char* moves;
    const char* output;
    const char* text;  // the game's moves afterwards, in coordinates
};

TEST_F(XboardCommandsTest, AlgebraicMovesArePlayedLikeTheirCoordinates) {
    // clang-format off
    const SanCase cases[] = {
        {"", "Nf3 d5 c4",           "",                    "g1f3 d7d5 c2c4"},
        {"", "e4 f6 d4 g5 Qh5#",    "1-0 {White mates}\n", "e2e4 f7f6 d2d4 g7g5 d1h5"},
        {"", "O-O",                 "Illegal move: O-O\n", ""},
        {"", "exd5",                "Illegal move: exd5\n", ""},
        {"", "Nf3 Nf3",             "Illegal move: Nf3\n", "g1f3"},
        {"4k3/8/8/8/8/2N1N3/8/4K3 w - - 0 1", "Nd5",  "Illegal move: Nd5\n", ""},
        {"4k3/8/8/8/8/2N1N3/8/4K3 w - - 0 1", "Ncd5", "",                    "c3d5"},
        {"r3k3/1P6/8/8/8/8/8/4K2R w K - 0 1", "bxa8=Q+ Kd7 O-O", "",         "b7a8 e8d7 e1g1"},
        {"r3k3/1P6/8/8/8/8/8/4K2R w K - 0 1", "b8",   "Illegal move: b8\n",  ""},
    };
    // clang-format on
    for (const SanCase& c : cases) {
        // The rows cover the notation's edge cases. Nd5 is refused because the knights on c3 and
        // e3 can both go there, while Ncd5 names one. A pawn reaching b8 needs its promotion
        // piece, and the signs for check and mate are accepted.
        SCOPED_TRACE(std::string(c.setup) + " : " + c.moves);
        reset_process_state();
        std::string input = "xboard\nforce\n";
        // An empty setup sends no setboard, as the reset has already put up the initial position.
        if (c.setup[0] != '\0') {
            input += std::string("setboard ") + c.setup + "\n";
        }
        EXPECT_EQ(run_commands(input + c.moves + "\n"), c.output);
        EXPECT_EQ(game_text(), c.text);
    }
}

TEST_F(XboardCommandsTest, AlgebraicMoveIsAnsweredAtTheConsole) {
    // Without "xboard" and "force" this is the console's normal play, so the engine replies to Nf3
    // and two moves are recorded.
    const std::string out = run_commands("levelmode depth\nsd 1\nsound off\nNf3\n");
    EXPECT_NE(out.find("move "), std::string::npos) << out;
    EXPECT_EQ(game.move_text.length, 10);
    EXPECT_EQ(std::string(game.move_text.text, 4), "g1f3");
}

TEST_F(XboardCommandsTest, HelpPrintsTheConsoleHelp) {
    EXPECT_EQ(run_commands("help\n"), std::string(console_help_text()));
}

TEST_F(XboardCommandsTest, MemoryIsMegabytesWithinTheLargestTable) {
    EXPECT_EQ(memory_kilobytes(64), 65536);
    EXPECT_EQ(memory_kilobytes(0), 1);
    EXPECT_EQ(memory_kilobytes(-5), 1);
    // Multiplying this by 1024 would overflow 32 bits, so the limit has to apply before the result
    // is stored as such. Zero and negative sizes above become one kilobyte.
    EXPECT_EQ(memory_kilobytes(INT32_MAX), MAX_MEMORY_TABLE_MB * 1024) << "UCI's largest Hash";
    capture_with_stream("2\n", [](std::FILE* stream) { memory_command(stream); });
    // 2097152 bytes at 12 bytes an entry give 174762 entries, rounded down.
    EXPECT_EQ(hash_table.entry_count, 2u * 1024 * 1024 / 12);
}

TEST_F(XboardCommandsTest, CoresSetsTheFullSearchThreads) {
    // A word in place of the number is left to be read as the next command, as after "memory".
    const struct {
        const char* line;
        const char* output;
        int threads;
    } cases[] = {
        {"cores 2\n", "", 2},
        {"cores 0\n", "", 1},
        {"cores 9999\n", "", MAX_SEARCH_THREADS},
        {"cores\n", "", MAX_SEARCH_THREADS},
        {"cores x\n", "Unknown command\n", MAX_SEARCH_THREADS},
    };
    // Nothing is reset between the rows, so each starts with the thread count of the one before.
    // The last two give no number and expect the maximum that 9999 was cut down to.
    for (const auto& c : cases) {
        EXPECT_EQ(run_commands(c.line), c.output) << c.line;
        EXPECT_EQ(search_engines.threads(), c.threads) << c.line;
    }
}

class XboardClockTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(position_from_fen(pos_, MIDDLE_GAME));
        settings_                   = startup_settings();
        settings_.level_mode        = LEVEL_TIME;
        // Times are in hundredths of a second: five minutes are 5 * 60 * 100 = 30000.
        settings_.base_time         = 30000;  // level 40 5 0
        settings_.moves_per_control = 40;
        settings_.control_period    = 1;
    }
    // The time policy's limits for the engine's move under this front end's clock.
    ThinkTime limits_for(const XboardClock& clock) const {
        // Only the kind and the front end's clock are filled in; the level comes from settings_,
        // which a test may change before calling.
        ThinkClock think;
        think.kind   = ClockKind::XBOARD;
        think.xboard = clock;
        return think_time(think, pos_, settings_);
    }
    Position pos_{};
    EngineSettings settings_{};
};

TEST_F(XboardClockTest, TheLevelDecidesWithoutAClockOrOutsideTheTimedLevels) {
    // The clock's fields are known, engine time, opponent time and seconds per move. With known at
    // 0 the 5000 must be ignored, so the level alone sets the allotment, and the budget is four
    // times that.
    const ThinkTime no_clock = limits_for(XboardClock{0, 5000, 5000, 0});
    EXPECT_TRUE(no_clock.timed);
    EXPECT_EQ(no_clock.allotment, compute_allotment(pos_, settings_, THINK_MOVE));
    EXPECT_EQ(no_clock.budget, 4 * no_clock.allotment);
    settings_.level_mode = LEVEL_DEPTH;
    EXPECT_FALSE(limits_for(XboardClock{1, 5000, 5000, 0}).timed);
    settings_.level_mode = LEVEL_NODES;
    // Even a fixed three seconds per move does not make a node-limited level timed.
    EXPECT_FALSE(limits_for(XboardClock{1, 5000, 5000, 3}).timed);
}

TEST_F(XboardClockTest, FixedTimePerMoveLeavesTheOverhead) {
    // Two seconds are 200 hundredths, of which 5 are held back. Allotment and budget are equal, so
    // the search cannot run past the fixed time, and no known clock is needed.
    const ThinkTime limits = limits_for(XboardClock{0, 0, 0, 2});
    EXPECT_EQ(limits.allotment, 195);
    EXPECT_EQ(limits.budget, 195);
}

TEST_F(XboardClockTest, ClocksThatAgreeGiveTheLevelsOwnAllotment) {
    // The clock shows the same 30000 as the level's base time, so it must not shorten the
    // allotment.
    const ThinkTime limits = limits_for(XboardClock{1, 30000, 30000, 0});
    EXPECT_EQ(limits.allotment, compute_allotment(pos_, settings_, THINK_MOVE));
    EXPECT_EQ(limits.budget, 4 * limits.allotment);
}

TEST_F(XboardClockTest, TheFrontEndsClockIsNeverOverstepped) {
    struct Case {
        int32_t moves, base, increment, engine_moves, time_used, clock;
    };
    // The engine's own count thinks it has far more time than the front end's clock says.
    const Case cases[] = {
        {40, 30000, 0, 0, 0, 300},   {40, 30000, 0, 39, 1000, 150}, {40, 1500, 0, 10, 0, 40},
        {0, 12000, 1200, 5, 0, 100}, {0, 6000, 0, 20, 100, 2},      {40, 30000, 0, 3, 0, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.moves << " moves, clock " << c.clock);
        settings_.moves_per_control = c.moves;
        // A game without a move count per control has no control period either, as in the two rows
        // that begin with 0.
        settings_.control_period    = c.moves > 0 ? 1 : 0;
        settings_.base_time         = c.base;
        settings_.increment         = c.increment;
        settings_.engine_moves      = c.engine_moves;
        settings_.time_used         = c.time_used;
        const ThinkTime limits      = limits_for(XboardClock{1, c.clock, 9000, 0});
        // The clock is in hundredths, so times 10 gives milliseconds: 300 becomes 3000 less the
        // overhead. A clock of -50 would go below zero and is held at 0, which together with the
        // next two checks forces a budget of exactly 0.
        const int64_t usable_ms = std::max<int64_t>(0, int64_t{c.clock} * 10 - XBOARD_OVERHEAD_MS);
        EXPECT_GE(limits.budget, 0) << "a negative budget would never fire";
        EXPECT_LE(int64_t{limits.budget} * 10, usable_ms);
        EXPECT_LE(limits.allotment, limits.budget);
        // The right side knows only the engine's own count, so being strictly below it shows that
        // the front end's clock really cut the time.
        EXPECT_LT(limits.allotment, compute_allotment(pos_, settings_, THINK_MOVE));
    }
}

}  // namespace
