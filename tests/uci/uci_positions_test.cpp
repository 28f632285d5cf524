// UCI positions the game's own rules would end or a forgiving reader would change: every
// position with a legal move gets one, a malformed or refused position gets no move at all
// (never one of the position set up before), and a new game starts from empty tables.
#include "board/legal_move.h"
#include "core/names.h"
#include "game/game.h"
#include "support/test_support.h"
#include "uci/uci_fen.h"
#include "uci/uci_options.h"
#include "uci/uci_session.h"
#include "uci/uci_test.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

class UciPositionTest : public UciTest {
  protected:
    void SetUp() override {
        UciTest::SetUp();
        flags.full_search = 1;
    }
};

// Positions a draw rule ends in the game record: the GUI decides, the engine moves.
TEST_F(UciPositionTest, PositionsEndedByARuleStillGetALegalMove) {
    const char* const cases[] = {
        // threefold repetition
        "position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8",
        // a capture leaves king and bishop against king; the next moves are still played
        "position fen 4k3/8/8/8/8/8/1n6/B3K3 w - - 0 1 moves a1b2 e8e7 e1d2",
        // the fifty-move count reached through the moves
        "position fen 4k3/8/8/8/8/8/8/R3K3 w - - 98 80 moves a1a2 e8e7 a2a1",
        // a FEN whose half-move clock is already past fifty moves
        "position fen 4k3/8/8/8/8/8/8/R3K3 w - - 120 90",
        // insufficient material from the start
        "position fen 8/8/4k3/8/8/3K4/8/8 b - - 0 1",
    };
    for (const char* line : cases) {
        SCOPED_TRACE(line);
        const std::string out = run(std::string(line) + "\ngo depth 3");
        EXPECT_EQ(out.find("info string"), std::string::npos) << out;
        Move move{};
        EXPECT_TRUE(legal_move_from_text(game.position, bestmove_of(out), move)) << out;
    }
    run("position fen 4k3/8/8/8/8/8/1n6/B3K3 w - - 0 1 moves a1b2 e8e7 e1d2");
    EXPECT_EQ(game.position.side_to_move, BLACK) << "the move after the draw was played";
}

TEST_F(UciPositionTest, MalformedAndRefusedPositionsGetNoMove) {
    struct Case {
        const char* fen;
        const char* reason;  // part of the info string
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K4 w - - 0 1", "eight ranks of eight"},
        {"4k3/8/8/8/8/8/8/R3K3/8 w - - 0 1", "eight ranks of eight"},
        {"4k3/8/8/8/8/8/8/R3KX2 w - - 0 1", "eight ranks of eight"},
        {"4k3/8/8/8/8/8/8/R3K3 x - - 0 1", "side to move"},
        {"4k3/8/8/8/8/8/8/R3K3 w Kx - 0 1", "castling"},
        {"4k3/8/8/8/8/8/8/R3K3 w K - 0 1", "castling"},
        {"4k3/8/8/8/8/8/8/R3K3 w QQ - 0 1", "castling"},
        {"4k3/8/8/8/8/8/8/R3K3 w - e6 0 1", "en passant"},
        {"4k3/8/8/3p4/8/8/8/R3K3 w - d3 0 1", "en passant"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - x 1", "counters"},
        {"4k3/8/8/8/8/8/8/R3K2K w - - 0 1", "exactly one king"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        run("position startpos moves e2e4");
        const std::string out = run(std::string("position fen ") + c.fen + "\ngo depth 2");
        EXPECT_NE(out.find("info string position refused: "), std::string::npos) << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
        EXPECT_EQ(bestmove_of(out), "0000") << "never the move of the position before";
    }
    run("position startpos moves e2e4");
    const std::string illegal = run("position startpos moves e2e4 e7e5 e1e3\ngo depth 2");
    EXPECT_EQ(bestmove_of(illegal), "0000") << illegal;
    EXPECT_NE(illegal.find("info string position refused: illegal move e1e3\n"), std::string::npos)
        << "the refusal names the move, not a shorter position that is not searched";
    EXPECT_EQ(bestmove_of(run("position startpos moves e2e4 e7e5\ngo depth 2")).size(), 4u)
        << "a good position afterwards is searched again";
}

// "position fen" lines of the wrong shape (no FEN, a FEN of too few or too many fields)
// refuse the position as a malformed FEN does.
TEST_F(UciPositionTest, PositionLinesOfTheWrongShapeGetNoMove) {
    const char* const lines[] = {
        "position fen",
        "position fen moves e2e4",
        "position fen 4k3/8/8/8/8/8/8/R3K3",
        "position fen 4k3/8/8/8/8/8/8/R3K3 w",
        "position fen 4k3/8/8/8/8/8/8/R3K3 w -",
        "position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1 1",
        "position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1 1 moves a1a2",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        run("position startpos moves e2e4");
        const std::string out = run(std::string(line) + "\ngo depth 2");
        EXPECT_NE(out.find("info string position refused: "), std::string::npos) << out;
        EXPECT_EQ(bestmove_of(out), "0000") << "never the move of the position before";
    }
}

TEST_F(UciPositionTest, WellFormedFenIsAcceptedAndItsClockKept) {
    const char* const fens[] = {
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w qkQK - 12 40",
        "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
    };
    for (const char* fen : fens) {
        EXPECT_EQ(malformed_fen_reason(fen), "") << fen;
    }
    EXPECT_EQ(fen_halfmove_clock("4k3/8/8/8/8/8/8/R3K3 w - - 37 80"), 37);
    EXPECT_EQ(fen_halfmove_clock("4k3/8/8/8/8/8/8/R3K3 w - - 999999 80"), 100);
}

// The nodes of a search tell whether anything of an earlier search was kept.
TEST_F(UciPositionTest, UciNewGameStartsFromEmptyTables) {
    const std::regex nodes(R"(info depth 7 .* nodes (\d+) )");
    const auto nodes_of = [&](const std::string& out) {
        std::smatch found;
        return std::regex_search(out, found, nodes) ? found[1].str() : std::string("none");
    };
    const std::string go    = "position startpos moves e2e4 e7e5 g1f3\ngo depth 7";
    const std::string fresh = nodes_of(run(go));
    run("position startpos moves d2d4 d7d5\ngo depth 8");
    EXPECT_EQ(nodes_of(run("ucinewgame\n" + go)), fresh);
    EXPECT_NE(fresh, "none");
}

// A move list is replayed with the game record written once at the end; the record still
// follows every position: a continued game, a game that took another turn at its last move
// (a ponder miss), a list stopped by an illegal move, and a new start.
TEST_F(UciPositionTest, TheGameRecordFollowsEveryPosition) {
    struct Case {
        const char* position;
        const char* recorded;  // the record's move list, one move a line
    };
    const Case cases[] = {
        {"position startpos moves e2e4 e7e5 g1f3", "e2e4\ne7e5\ng1f3\n"},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5", "e2e4\ne7e5\ng1f3\nb8c6\nf1b5\n"},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4", "e2e4\ne7e5\ng1f3\nb8c6\nf1c4\n"},
        {"position startpos moves d2d4 d7d5 e1e3 c2c4", "d2d4\nd7d5\n"},
        {"position startpos moves c2c4", "c2c4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        run(c.position);
        const std::string record = read_text_file(GAME_RECORD_FILE);
        const std::size_t start  = record.find("textmode engine)\n\n");
        const std::size_t end    = record.find("\nNow the final game set");
        ASSERT_NE(start, std::string::npos);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(record.substr(start + 18, end - start - 18), c.recorded);
    }
}

}  // namespace
