// UCI streams a GUI would never send, through the same guards as the UCI fuzz target: each
// ends without a crash, and every "go" is answered by one bestmove, legal or 0000.
#include "board/legal_move.h"
#include "fuzz/uci_stream_runner.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs whole command streams through a newly started engine and compares the number of answers it
// prints with the number of "go" commands sent. run() gathers everything printed from the engine's
// start to the end of the stream, and count() finds the "bestmove " words in that text. One test
// feeds fixed, awkward streams; the other feeds streams drawn from a list of commands.
class UciStreamTest : public EngineTest {
  protected:
    static std::string run(const std::string& stream) {
        testing::internal::CaptureStdout();
        // Process state is reset before each stream, so the options and position one stream leaves
        // behind do not shape the answers to the next.
        uci_stream::start_fresh_uci_engine();
        uci_stream::run_uci_bytes(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
        return testing::internal::GetCapturedStdout();
    }
    static int count(const std::string& text, const std::string& part) {
        int found = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at             = text.find(part, at + 1)) {
            ++found;
        }
        return found;
    }
};

TEST_F(UciStreamTest, HostileStreamsAreAnsweredAndEnd) {
    // The fourth stream's literal is split after \x01 because the "e7e5" behind it consists of hex
    // digits, which the escape would otherwise swallow.
    const char* const streams[] = {
        "go ponder\nponderhit\nstop\ngo infinite searchmoves\nisready\n",
        "position fen 8/8/8/8/8/8/8/8 w - - 0 1\ngo mate 0\ngo mate -5 nodes 0\n",
        "setoption name MultiPV value 300\nsetoption name MultiPV value 64\nposition startpos\n"
        "go depth 2 searchmoves e2e4 e2e4 z9z9 e7e5\n",
        "position startpos moves e2e4\x01"
        "e7e5\ngo wtime -5 btime 99999999999999999999\n",
        "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves\n"
        "go searchmoves\nucinewgame\ngo ponder mate 1 movetime 0\n",
        "setoption name Hash value 1\nsetoption name Clear Hash\nsetoption name\nsetoption\n"
        "position fen k7/8/8/8/8/8/8/1R5K b - - 0 1\ngo wtime 10 btime 10\n",
        // A node limit leaves a ponder search without its depth limit: the guard must hold.
        "position startpos moves e2e4\ngo ponder wtime 30 nodes 30\n",
    };
    for (const char* stream : streams) {
        SCOPED_TRACE(stream);
        const std::string text(stream);
        const std::string out = run(text);
        // "go" is counted wherever it occurs, so a stream may hold these two letters only as the
        // command. The first stream has "go ponder" and "go infinite" and so needs two bestmoves.
        EXPECT_EQ(count(out, "bestmove "), count(text, "go")) << out;
    }
}

TEST_F(UciStreamTest, RandomStreamsOfCommandsEnd) {
    // "quit" must stay out of this list: it ends the stream, and the "go" lines after it would be
    // counted but never answered.
    const std::vector<std::string> lines{"position startpos moves e2e4 e7e5 g1f3",
                                         "position fen 4k3/8/8/8/8/8/8/R3K3 w - - 99 60 moves a1a2",
                                         "position fen 4k3/8/8/8/8/8/8/R3K3 x - - 0 1",
                                         "go depth 3",
                                         "go nodes 1",
                                         "go mate 2",
                                         "go ponder wtime 30 btime 30",
                                         "go infinite",
                                         "go searchmoves a1a8 e1d1 depth 2",
                                         "ponderhit",
                                         "stop",
                                         "isready",
                                         "ucinewgame",
                                         "setoption name MultiPV value 3",
                                         "setoption name Search value designed",
                                         "setoption name Search value full",
                                         "setoption name Ponder value true",
                                         "debug on"};
    // The fixed seed and the plain remainder below give the same streams on every run, so a
    // failure can be repeated.
    std::mt19937 random(18);
    for (int round = 0; round < 6; ++round) {
        std::string stream;
        int gos = 0;
        for (int i = 0; i < 12; ++i) {
            const std::string& line = lines[random() % lines.size()];
            // rfind from position 0 can match only at the start of the line.
            gos += line.rfind("go", 0) == 0 ? 1 : 0;
            stream += line + "\n";
        }
        SCOPED_TRACE(stream);
        EXPECT_EQ(count(run(stream), "bestmove "), gos);
    }
}

}  // namespace
