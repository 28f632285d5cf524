// The search driver: the three regimes, the time allotment, the stop rules, the choice
// among tied moves, hints, and the bookkeeping around the engine's move.
#include "engine/process_state.h"
#include "game/engine_move.h"
#include "records/game_record.h"
#include "search/think.h"
#include "support/test_support.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each side has 39 points of material here, so the allotment divisor in the tests below is 39 + 8
// = 47 when no move count is set.
const char* const START_FEN       = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// The rook mates on a8 because Black's own pawns on f7, g7 and h7 shut the king in. One ply is
// enough to see it, so a timed think from here ends after its first iteration, whatever depth that
// starts at.
const char* const MATE_IN_ONE_FEN = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
// Rxa4 and Rxh4 win the same knight for the same value.
const char* const TWIN_CAPTURES_FEN = "1k6/8/8/8/n3R2n/8/8/4K3 w - - 0 1";

// Fixture for driving search_move from a known position. The search takes only a mode and works on
// global state, so a test first fills game and its settings, then runs a think, and then reads the
// result from three places: the captured output, the globals game and search_state, and the files
// the think wrote.
class ThinkTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // These two settings come after the base SetUp so that nothing done there can override
        // them.
        game.settings.quiescence = 0;
        game.settings.emotion    = 1;
    }

    // ASSERT_TRUE needs a function returning void, and on a bad FEN it leaves only this helper,
    // with the failure recorded; the calling test runs on.
    void setup(const std::string& fen) { ASSERT_TRUE(position_from_fen(game.position, fen)); }

    static std::string run_think(int mode) {
        testing::internal::CaptureStdout();
        search_move(mode);
        // The capture works on the output descriptor, so text still waiting in the stdio buffer
        // has to be pushed out before it is read back.
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    // Splits at newlines without keeping them. Blank lines inside the text come back as empty
    // strings, which thinking_lines needs to find its end, while a final newline adds no extra
    // entry.
    static std::vector<std::string> lines_of(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // The thinking lines of an output: those that follow the header up to the blank line.
    static std::vector<std::string> thinking_lines(const std::string& text) {
        std::vector<std::string> found;
        bool inside = false;
        for (const std::string& line : lines_of(text)) {
            // rfind with position 0 can match only at the start, so this is a prefix test. Blank
            // lines before the header do not end the scan because inside is still false, and text
            // without a header gives an empty list.
            if (line.rfind("ply:", 0) == 0) {
                inside = true;
            } else if (inside && line.empty()) {
                break;
            } else if (inside) {
                found.push_back(line);
            }
        }
        return found;
    }

    // The depth fills the first two columns. stoi skips a leading space, so both " 2" and "12" are
    // read, but it throws when no digit is there.
    static int depth_of(const std::string& line) { return std::stoi(line.substr(0, 2)); }

    static std::string game_text() {
        return std::string(game.move_text.text, static_cast<std::size_t>(game.move_text.length));
    }
};

TEST_F(ThinkTest, AllotmentFormulas) {
    struct Case {
        const char* fen;
        int32_t base_time, increment, control_period, moves_per_control, engine_moves, time_used;
        int32_t expected;
    };
    // Times are in hundredths of a second. The time left is base time per control period, plus the
    // increment for each engine move made, less the time used: the fourth case has 30000 + 10 *
    // 200 - 5000 = 27000, giving 574 + 200 = 774. With a move count the divisor is capped at the
    // moves left in the period plus 4, here 40 + 4.
    const Case cases[] = {
        // Start-up level: 30000 / (39 + 8).
        {START_FEN, 30000, 0, 0, 0, 0, 0, 638},
        // "level 40 5 0" before the first move: 30000 / min(44, 47).
        {START_FEN, 30000, 0, 1, 40, 0, 0, 681},
        // Second control period after 40 moves: (60000 - 20000) / 44.
        {START_FEN, 30000, 0, 2, 40, 40, 20000, 909},
        // Increment: min(27000 / 47 + 200, 27000 / 4).
        {START_FEN, 30000, 200, 0, 0, 10, 5000, 774},
        // Increment with little time left: R / 4 is the smaller.
        {START_FEN, 1000, 100, 0, 0, 0, 900, 25},
        // Time overrun: the division truncates towards zero.
        {START_FEN, 30000, 0, 0, 0, 0, 31000, -21},
        // The smaller side's material sets m: min(14, 14) + 8, then min(5, 19) + 8.
        {"4k3/3qr3/8/8/8/8/8/1R1QK3 w - - 0 1", 30000, 0, 0, 0, 0, 0, 30000 / 22},
        {"4k3/2rqr3/8/8/8/8/8/R3K3 b - - 0 1", 30000, 0, 0, 0, 0, 0, 30000 / 13},
    };
    // Every clock field is assigned in each round, so no case inherits a value from the one
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fen << " expected " << c.expected);
        setup(c.fen);
        game.settings.base_time         = c.base_time;
        game.settings.increment         = c.increment;
        game.settings.control_period    = c.control_period;
        game.settings.moves_per_control = c.moves_per_control;
        game.settings.engine_moves      = c.engine_moves;
        game.settings.time_used         = c.time_used;
        EXPECT_EQ(compute_allotment(game.position, game.settings, THINK_MOVE), c.expected);
        // A hint gets a flat 100, one second, even in the rows where the clock is nearly empty or
        // overrun.
        EXPECT_EQ(compute_allotment(game.position, game.settings, THINK_HINT), 100);
    }
}

TEST_F(ThinkTest, DepthModeSearchesOnceAndPlaysTheMove) {
    setup(START_FEN);
    game.settings.level_mode  = LEVEL_DEPTH;
    game.settings.depth_limit = 2;
    // A value that differs from the depth limit, so the check after the think can show that depth
    // mode leaves last_depth alone.
    game.settings.last_depth  = 5;
    const std::string out     = run_think(THINK_MOVE);

    const std::vector<std::string> lines = thinking_lines(out);
    // A single line at depth 2 means the search went straight to the limit, with no shallower
    // iteration first.
    ASSERT_EQ(lines.size(), 1u) << out;
    EXPECT_EQ(depth_of(lines[0]), 2);
    EXPECT_NE(lines[0].find("      0.00  "), std::string::npos) << lines[0];
    EXPECT_EQ(out.rfind("ply:  time:    time left:  nodes:\n", 0), 0u) << out;

    EXPECT_EQ(game.settings.engine_moves, 1);
    EXPECT_EQ(game.settings.last_depth, 5);
    // Depth mode charges nothing to the clock, in line with the 0.00 in the time column.
    EXPECT_EQ(game.settings.time_used, 0);
    EXPECT_EQ(game.position.side_to_move, BLACK);
    // A move takes five characters in the move text: four for the squares and a closing NUL,
    // checked below.
    ASSERT_EQ(game.move_text.length, 5);
    const std::string move(game.move_text.text, 4);
    EXPECT_EQ(game.move_text.text[4], '\0');
    EXPECT_NE(out.find("\nmove " + move + "\n"), std::string::npos) << out;
    // The board follows the move line.
    EXPECT_NE(out.find("  A B C D E F G H"), std::string::npos);

    const std::string log = read_text_file(SEARCH_LOG_NAME);
    EXPECT_EQ(log.rfind("1. ply=2 time=", 0), 0u) << log;
    // The expected ending is 17 characters long with its leading space and newline. Nothing
    // follows the mode, whereas a timed think also logs timeleft.
    EXPECT_EQ(log.substr(log.size() - 17), " levelmode=depth\n") << log;
    // The record's final block resumes with Black.
    EXPECT_NE(read_text_file(GAME_RECORD_FILE).find("Player = 1\n"), std::string::npos);
}

TEST_F(ThinkTest, MateInOneEndsTheDeepeningAndTheGame) {
    setup(MATE_IN_ONE_FEN);
    // Time and the depth limit would both allow more than one iteration, so only the mate score
    // can explain the single line expected below.
    game.settings.level_mode             = LEVEL_TIME;
    game.settings.depth_limit            = 4;
    game.settings.engine_colour          = ENGINE_WHITE;
    const std::string out                = run_think(THINK_MOVE);
    const std::vector<std::string> lines = thinking_lines(out);
    ASSERT_EQ(lines.size(), 1u) << out;
    EXPECT_EQ(depth_of(lines[0]), 1);
    EXPECT_NE(out.find("move a1a8\n"), std::string::npos) << out;
    EXPECT_NE(out.find("1-0 {White mates}\n"), std::string::npos) << out;
    // This is the score of a forced mate for the side to move, and reaching it stops the
    // deepening.
    EXPECT_EQ(search_state.best_score, 2000000000);
    EXPECT_EQ(game.settings.last_depth, 1);
    EXPECT_EQ(game.settings.engine_moves, 1);
    EXPECT_EQ(search_state.allotment, 30000 / (3 + 8));  // Black's three pawns set m
    const std::string log = read_text_file(SEARCH_LOG_NAME);
    EXPECT_EQ(log.rfind("1. ply=1 time=", 0), 0u) << log;
    EXPECT_NE(log.find(" timeleft="), std::string::npos) << log;
}

TEST_F(ThinkTest, TimedDeepeningStartsTwoBelowTheLastDepth) {
    struct Case {
        int last_depth, depth_limit, first;
    };
    // The first depth is last_depth - 2, cut down to the limit and then raised to at least 1. So 5
    // gives 3, 9 gives 7 and is cut to 4, and with a limit of 0 the floor wins and gives 1.
    const Case cases[] = {{0, 4, 1}, {1, 4, 1}, {5, 4, 3}, {9, 4, 4}, {9, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "last depth " << c.last_depth);
        // The previous round played the mate on the board, so the position has to be set again.
        setup(MATE_IN_ONE_FEN);
        game.settings.level_mode             = LEVEL_TIME_AND_DEPTH;
        game.settings.last_depth             = c.last_depth;
        game.settings.depth_limit            = c.depth_limit;
        const std::vector<std::string> lines = thinking_lines(run_think(THINK_MOVE));
        ASSERT_EQ(lines.size(), 1u);  // the mate stops the deepening at once
        EXPECT_EQ(depth_of(lines[0]), c.first);
        // What is stored is the depth this think reached, not the old value, so the next timed
        // think starts from it.
        EXPECT_EQ(game.settings.last_depth, c.first);
    }
}

TEST_F(ThinkTest, TimeAndDepthStopsAtTheLimitWhileTimeAloneGoesOn) {
    setup(START_FEN);
    game.settings.level_mode       = LEVEL_TIME_AND_DEPTH;
    game.settings.depth_limit      = 2;
    std::vector<std::string> lines = thinking_lines(run_think(THINK_MOVE));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(depth_of(lines[1]), 2);
    EXPECT_EQ(game.settings.last_depth, 2);

    // Time alone, with a small allotment: the limit caps only the first depth.
    setup(START_FEN);
    game.settings.level_mode  = LEVEL_TIME;
    game.settings.depth_limit = 1;
    // The think above left 2 here and may have used clock time. Both fields are reset so that the
    // deepening starts at 1 and the allotment is exactly 4700 / 47 = 100.
    game.settings.last_depth  = 0;
    game.settings.base_time   = 4700;  // one second for this think
    game.settings.time_used   = 0;
    lines                     = thinking_lines(run_think(THINK_MOVE));
    EXPECT_EQ(search_state.allotment, 100);
    // A second line at depth 2 shows the deepening going past the limit of 1.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(depth_of(lines[0]), 1);
    EXPECT_EQ(depth_of(lines[1]), 2);
    EXPECT_EQ(game.settings.last_depth, depth_of(lines.back()));
}

TEST_F(ThinkTest, ExhaustedTimeStillCompletesOneIteration) {
    // The allotment is negative: 8 times any elapsed time exceeds it, so the deepening stops
    // after its first iteration, which is never cut short (the negative budget never fires).
    setup(START_FEN);
    game.settings.level_mode  = LEVEL_TIME;
    game.settings.last_depth  = 5;
    game.settings.depth_limit = 37;
    game.settings.time_used   = 31000;
    const std::string out     = run_think(THINK_MOVE);
    EXPECT_EQ(search_state.allotment, -21);
    // The budget that can cut off a running iteration is four times the allotment: 4 * -21 = -84.
    EXPECT_EQ(search_state.time_budget, -84);
    const std::vector<std::string> lines = thinking_lines(out);
    ASSERT_EQ(lines.size(), 1u) << out;
    // The start is still two below the last depth, 5 - 2 = 3, even with the clock overrun.
    EXPECT_EQ(depth_of(lines[0]), 3);
    EXPECT_EQ(lines[0].find("CANCELED"), std::string::npos);
    EXPECT_EQ(game.settings.last_depth, 3);
    EXPECT_GE(game.settings.time_used, 31000);
    EXPECT_EQ(game.move_text.length, 5);
    const std::string log = read_text_file(SEARCH_LOG_NAME);
    EXPECT_EQ(log.rfind("1. ply=3 time=", 0), 0u) << log;
    EXPECT_NE(log.find(" timeleft=-"), std::string::npos) << log;
}

TEST_F(ThinkTest, NodeBudgetDiscardsTheIterationThatPassesIt) {
    setup(START_FEN);
    game.settings.level_mode             = LEVEL_NODES;
    game.settings.node_limit             = 3000;
    game.settings.last_depth             = 4;  // the first iteration is at depth 2
    const std::string out                = run_think(THINK_MOVE);
    const std::vector<std::string> lines = thinking_lines(out);
    // At least one completed iteration and the cancelled one. Without a completed iteration there
    // would be no finished result to choose the move from.
    ASSERT_GE(lines.size(), 2u) << out;
    EXPECT_EQ(depth_of(lines[0]), 2);
    // Checks all lines but the last. Writing i + 1 < size avoids the unsigned wrap that size - 1
    // would give on an empty list.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find("CANCELED"), std::string::npos) << lines[i];
    }
    const std::string& last = lines.back();
    EXPECT_EQ(last.substr(last.size() - 8), "CANCELED") << last;
    // The cancelled depth is the one remembered, although its result is thrown away. The log line
    // below reports the same depth and marks it TRUNCATED.
    EXPECT_EQ(game.settings.last_depth, depth_of(last));
    EXPECT_EQ(game.settings.engine_moves, 1);

    // The move played comes from the last completed iteration and ties for its best score.
    ASSERT_EQ(game.move_text.length, 5);
    bool among_best = false;
    // The candidates must still be those of the completed iteration: each carries its best score,
    // and the move played must be among them. A cancelled iteration that overwrote the list or
    // best_score would break this.
    for (int i = 0; i < search_state.candidate_moves.count; ++i) {
        char text[6];
        move_to_text(search_state.candidate_moves.moves[i], text);
        among_best = among_best || std::string(text) == std::string(game.move_text.text, 4);
        EXPECT_EQ(search_state.candidate_moves.moves[i].score, search_state.best_score);
    }
    EXPECT_TRUE(among_best);

    const std::string expected_log =
        "1. ply=" + std::to_string(depth_of(last)) + " levelmode=nodes TRUNCATED\n";
    EXPECT_EQ(read_text_file(SEARCH_LOG_NAME), expected_log);
}

TEST_F(ThinkTest, HintsListEveryTiedMoveAndPlayNothing) {
    setup(TWIN_CAPTURES_FEN);
    game.settings.level_mode  = LEVEL_TIME;
    game.settings.depth_limit = 1;
    const Position before     = game.position;
    const std::string out     = run_think(THINK_XHINT);
    EXPECT_EQ(thinking_lines(out).size(), 1u);
    // The extended hint names both tied captures on one line, whereas the plain hint further down
    // gives a single move.
    EXPECT_NE(out.find("\nHint e4a4 e4h4\n"), std::string::npos) << out;
    // The search makes moves on the game's own position, so the board and the side to move are
    // compared to show that a hint puts everything back.
    EXPECT_EQ(std::memcmp(before.board, game.position.board, 64), 0);
    EXPECT_EQ(game.position.side_to_move, WHITE);
    EXPECT_EQ(game.move_text.length, 0);
    // A hint raises the engine's move count although no move is played, and the second hint below
    // brings it to 2.
    EXPECT_EQ(game.settings.engine_moves, 1);
    EXPECT_EQ(read_text_file(SEARCH_LOG_NAME), "");

    // A hint in depth mode still thinks on the clock, with one second; in xboard mode only
    // the hint line is written, with one move in the protocol's form.
    setup(MATE_IN_ONE_FEN);
    game.settings.level_mode = LEVEL_DEPTH;
    flags.protocol           = ProtocolMode::XBOARD;
    EXPECT_EQ(run_think(THINK_HINT), "Hint: a1a8\n");
    EXPECT_EQ(search_state.allotment, 100);
    EXPECT_EQ(game.settings.engine_moves, 2);
    EXPECT_EQ(game.settings.last_depth, 1);
    EXPECT_EQ(game.move_text.length, 0);
}

TEST_F(ThinkTest, TiedBestMovesAreDrawnAtRandom) {
    setup(TWIN_CAPTURES_FEN);
    game.settings.level_mode  = LEVEL_DEPTH;
    game.settings.depth_limit = 1;
    flags.protocol            = ProtocolMode::XBOARD;
    const Position start      = game.position;
    std::set<std::string> played;
    // If both captures are equally likely, the chance that 24 draws miss one of them is 2 / 2^24,
    // about one in eight million.
    for (int round = 0; round < 24; ++round) {
        // Each think plays its move and records it, so both the position and the move text go back
        // to the start. Otherwise the next round would search another position and the length
        // check of 5 would fail.
        game.position         = start;
        game.move_text.length = 0;
        run_think(THINK_MOVE);
        ASSERT_EQ(game.move_text.length, 5);
        played.insert(std::string(game.move_text.text, 4));
    }
    EXPECT_EQ(played, (std::set<std::string>{"e4a4", "e4h4"}));
}

TEST_F(ThinkTest, PinnedPieceIsNeverMoved) {
    // The bishop on e2 stands between the rook on e8 and its own king. It cannot move along the
    // file, so every bishop move exposes the king and only king moves are legal.
    setup("k3r3/8/8/8/8/8/4B3/4K3 w - - 0 1");
    game.settings.level_mode  = LEVEL_DEPTH;
    game.settings.depth_limit = 2;
    for (int round = 0; round < 4; ++round) {
        setup("k3r3/8/8/8/8/8/4B3/4K3 w - - 0 1");
        game.move_text.length = 0;
        run_think(THINK_MOVE);
        ASSERT_EQ(game.move_text.length, 5);
        // The king stands on e1, so a move text starting with e1 is a king move.
        EXPECT_EQ(std::string(game.move_text.text, 2), "e1");
    }
    for (int i = 0; i < search_state.best_root_moves.count; ++i) {
        // Squares count from zero, so file 4 and rank 1 are e2, the bishop's square.
        if (search_state.best_root_moves.moves[i].from_file == 4 &&
            search_state.best_root_moves.moves[i].from_rank == 1) {
            // One below the negated mate score of 2000000000, so a move that leaves the king in
            // check ranks beneath even a line that gets mated.
            EXPECT_EQ(search_state.best_root_moves.moves[i].score, -2000000001);
        }
    }
}

TEST_F(ThinkTest, PlyBestMovesShiftByTwoPlies) {
    setup(START_FEN);
    game.settings.depth_limit = 1;
    // The destination file serves as a label: 2, 3 and 4 tell apart the entries placed at plies 3,
    // 5 and the last two.
    Move marker{};
    marker.from_file                 = 1;
    marker.to_file                   = 2;
    search_state.ply_best_moves[3]   = marker;
    marker.to_file                   = 3;
    search_state.ply_best_moves[5]   = marker;
    marker.to_file                   = 4;
    search_state.ply_best_moves[127] = marker;
    search_state.ply_best_moves[128] = marker;
    run_think(THINK_XHINT);  // one search at depth 1 records at ply 1 only
    // Each entry moves down two plies, so 3 goes to 1 and 5 to 3, ready for the next think one
    // move pair later. As the search writes at ply 1, the label 2 can survive there only if the
    // shift comes after it.
    EXPECT_EQ(search_state.ply_best_moves[1].to_file, 2);
    EXPECT_EQ(search_state.ply_best_moves[3].to_file, 3);
    EXPECT_EQ(search_state.ply_best_moves[125].to_file, 4);
    EXPECT_EQ(search_state.ply_best_moves[126].to_file, 4);
    const Move zero{};
    // Nothing lies two plies beyond the last two entries, so they are cleared rather than left
    // holding stale moves.
    EXPECT_EQ(std::memcmp(&search_state.ply_best_moves[127], &zero, sizeof zero), 0);
    EXPECT_EQ(std::memcmp(&search_state.ply_best_moves[128], &zero, sizeof zero), 0);
}

TEST_F(ThinkTest, ControlPeriodFollowsTheEngineMoves) {
    setup(START_FEN);
    game.settings.depth_limit       = 1;
    game.settings.control_period    = 1;
    game.settings.moves_per_control = 40;
    // All 40 moves of the first control are made, so this think belongs to the second period.
    game.settings.engine_moves      = 40;
    run_think(THINK_XHINT);
    EXPECT_EQ(game.settings.control_period, 2);
    // A damaged setting with no moves per control must not divide by zero.
    game.settings.moves_per_control = 0;
    run_think(THINK_XHINT);
    // With no move count there is nothing to work the period out from, so it keeps its earlier
    // value.
    EXPECT_EQ(game.settings.control_period, 2);
}

TEST_F(ThinkTest, NoLegalMoveAnnouncesAndSearchesNothing) {
    // White is already mated by the queen on h4.
    setup("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    flags.protocol = ProtocolMode::XBOARD;
    // The result is the whole output: no hint or move line, and the engine's move count stays at
    // 0.
    EXPECT_EQ(run_think(THINK_MOVE), "0-1 {Black mates}\n");
    EXPECT_EQ(game.settings.engine_moves, 0);
    // Once the game is marked as over, a think returns without even repeating the result.
    game.position.game_over = 1;
    EXPECT_EQ(run_think(THINK_HINT), "");
}

TEST_F(ThinkTest, DepthBelowOneIsSearchedAsOne) {
    setup(START_FEN);
    game.settings.level_mode             = LEVEL_DEPTH;
    game.settings.depth_limit            = 0;
    const std::string out                = run_think(THINK_MOVE);
    const std::vector<std::string> lines = thinking_lines(out);
    ASSERT_EQ(lines.size(), 1u);
    // A limit of 0 is raised to 1, so a real search still runs and a move is played.
    EXPECT_EQ(depth_of(lines[0]), 1);
    EXPECT_EQ(game.move_text.length, 5);
}

}  // namespace
