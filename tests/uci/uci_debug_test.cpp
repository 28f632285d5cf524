// The commands that look inside a UCI engine: "go perft N" (each root move's count, then the
// total), "d" (the board, its FEN, Polyglot key and checkers) and "eval".
#include "support/test_support.h"
#include "uci/uci_test.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs UCI lines through the fixture and checks the text that "go perft", "d" and "eval" print.
// The position stays set between calls to run, so a test sends its setup first and then the
// command whose output it examines. Perft and board output is split into lines and compared by
// whole lines, which also fixes their layout. Eval output is searched for fragments instead, so
// that signs and labels are checked without tying the test to exact scores.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline adds no empty entry for the final newline but keeps blank lines in between, and the
    // perft line count relies on both.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class UciDebugTest : public UciTest {};

TEST_F(UciDebugTest, GoPerftCountsEachRootMoveThenTheTotal) {
    // At depth 1 a root move counts 1, so the total equals the number of moves. In the Chess960
    // row that is 19 rook moves, 3 king steps and 2 castlings, 24 in all.
    const struct {
        const char* setup;
        const char* go;
        std::size_t root_moves;
        const char* total;
        const char* a_line;  // one root move's line
    } cases[] = {
        {"position startpos", "go perft 1", 20, "Nodes searched: 20", "g1f3: 1"},
        {"position startpos", "go perft 3", 20, "Nodes searched: 8902", "e2e4: 600"},
        {"position startpos moves e2e4 e7e5", "go perft 2", 29, "Nodes searched: 835", "e1e2: 29"},
        // Kiwipete: castling both ways, en passant, promotions two plies on.
        {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
         "go perft 2", 48, "Nodes searched: 2039", "e1g1: 43"},
        {"position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "go perft 3", 0, "Nodes searched: 0",
         ""},  // mate: no move
        {"setoption name UCI_Chess960 value true\n"
         "position fen rk5r/8/8/8/8/8/8/RK5R w KQkq - 0 1",
         "go perft 1", 24, "Nodes searched: 24", "b1a1: 1"},  // castling as king takes rook
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        // The last row turns Chess960 on, so the option is reset first; a setup with its own
        // setoption comes later and wins.
        run("setoption name UCI_Chess960 value false\n" + std::string(c.setup));
        const std::vector<std::string> lines = lines_of(run(c.go));
        // The two extra lines are the blank one and the total: 20 root moves make 22 lines, a mate
        // just 2. Stopping here on a mismatch also keeps the index below in range.
        ASSERT_EQ(lines.size(), c.root_moves + 2);
        EXPECT_EQ(lines[c.root_moves], "");
        EXPECT_EQ(lines.back(), c.total);
        if (*c.a_line != '\0') {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.a_line), lines.end());
        }
    }
}

TEST_F(UciDebugTest, DShowsTheBoardFenKeyAndCheckers) {
    // An empty string means that line is not checked. In the e1d1 row the half-move clock goes
    // from 3 to 4, as a king step is neither a capture nor a pawn move, while the move number
    // stays 40 until Black has moved. The last row is a double check, with both squares on one
    // line.
    const struct {
        const char* setup;
        const char* fen;
        const char* key;
        const char* checkers;
        const char* eighth_rank;
    } cases[] = {
        {"position startpos", "Fen: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "Key: 463B96181691FC9C", "Checkers:", " | r | n | b | q | k | b | n | r | 8"},
        {"position startpos moves e2e4 d7d5 e4e5 f7f5",
         "Fen: rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
         "Key: 22A48B5A8E47FF78", "Checkers:", " | r | n | b | q | k | b | n | r | 8"},
        {"position startpos moves e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7",
         "Fen: r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4", "",
         "Checkers: f7", " | r |   | b | q | k | b |   | r | 8"},
        {"position fen 4k3/8/8/8/8/8/3n1r2/4K3 w - - 3 40 moves e1d1",
         "Fen: 4k3/8/8/8/8/8/3n1r2/3K4 b - - 4 40", "",
         "Checkers:", " |   |   |   |   | k |   |   |   | 8"},
        {"position fen 4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", "", "", "Checkers: a1 f3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        run(c.setup);
        const std::vector<std::string> lines = lines_of(run("d"));
        for (const char* wanted : {c.fen, c.key, c.checkers, c.eighth_rank}) {
            if (*wanted != '\0') {
                EXPECT_NE(std::find(lines.begin(), lines.end(), wanted), lines.end()) << wanted;
            }
        }
    }
}

TEST_F(UciDebugTest, EvalGivesTheNetworksScoreAndTheHandWrittenTerms) {
    run("position fen 4k3/8/8/8/8/8/PPPP4/QRRBK3 w - - 0 1");  // White far ahead
    const std::string out = run("eval");
    EXPECT_NE(out.find("Evaluation network: +"), std::string::npos) << out;
    EXPECT_NE(out.find("  material           +"), std::string::npos) << out;
    EXPECT_NE(out.find("  total              +"), std::string::npos) << out;
    // Eval only reports; a bestmove here would mean that a search had run.
    EXPECT_EQ(out.find("bestmove"), std::string::npos);

    // The side to move is ahead in both positions, yet the sign turns negative here: the material
    // term is counted from White's side, not the mover's.
    run("position fen 4k3/pppp4/qrrb4/8/8/8/8/4K3 b - - 0 1");  // the same for Black
    EXPECT_NE(run("eval").find("  material           -"), std::string::npos);

    run("position startpos moves e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7");
    EXPECT_NE(run("eval").find("none (in check)"), std::string::npos);
}

}  // namespace
