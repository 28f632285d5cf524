// The UCI front end inside the session: "position" replayed through the game (castling,
// promotions, repetitions, refusals), "go" answered by a legal bestmove or 0000, the options
// changing what their names say, and garbage lines ignored.
#include "board/outcome.h"
#include "game/game.h"
#include "search/engine_search.h"
#include "search/hash_table.h"
#include "support/test_support.h"
#include "uci/uci_options.h"
#include "uci/uci_search.h"
#include "uci/uci_session.h"
#include "uci/uci_test.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The tests send text lines to the UCI loop with run() and then judge two things: the text that
// came back and the shared state the lines changed, such as game, flags, option_values, hash_table
// and search_engines. That state lives on between run() calls of one test, so a later call often
// builds on the position or option an earlier one set. Only the fixture's set-up starts a new
// game, which makes the order of the calls part of each test.
class UciSessionTest : public UciTest {
  protected:
    // Takes a lower-case file letter and a rank digit without checking them: "e4" becomes file 4,
    // rank 3, both counted from zero.
    static uint8_t piece_on(const char* square) {
        return game.position.board[square_index(square[0] - 'a', square[1] - '1')];
    }
};

TEST_F(UciSessionTest, PositionReplaysTheGameThroughTheSession) {
    struct Case {
        const char* line;
        const char* square;  // a square to look at afterwards
        uint8_t piece;       // what must stand there
        int moves_played;
        const char* said;  // part of the info string, or "" for none
    };
    // A refused move stops the list but keeps what came before it: in the e1e3 row two moves stay
    // played and g1f3 after it is never reached. The last row shows that a whole word is judged,
    // so g1f3x is not cut down to g1f3.
    const Case cases[] = {
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1", "f1", WHITE_ROOK, 7, ""},
        {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8n", "a8", WHITE_KNIGHT, 1, ""},
        {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8", "a7", WHITE_PAWN, 0,
         "position refused: illegal move a7a8"},
        {"position startpos moves e2e4 e7e5 e1e3 g1f3", "e1", WHITE_KING, 2,
         "position refused: illegal move e1e3"},
        {"position startpos moves e2e4 e7e5 g1f3x", "g1", WHITE_KNIGHT, 2,
         "position refused: illegal move g1f3x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string out = run(c.line);
        EXPECT_EQ(piece_on(c.square), c.piece);
        // Each move fills five bytes of the move text, so the seven half-moves of the castling row
        // give 35 and a promotion still counts as one slot.
        EXPECT_EQ(game.move_text.length, 5 * c.moves_played) << "the move text follows the game";
        // The empty case needs its own check, because a search for an empty string succeeds in any
        // output and would let an unwanted info line pass.
        if (*c.said == '\0') {
            EXPECT_EQ(out, "");
        } else {
            EXPECT_NE(out.find(std::string("info string ") + c.said), std::string::npos) << out;
        }
    }
}

// The usual GUI pattern, the whole game again with a move or two more, plays only the new
// moves; anything else (another game, a take-back) sets the game up afresh.
TEST_F(UciSessionTest, AContinuedGameOnlyGainsItsNewMoves) {
    run("position startpos moves e2e4 e7e5");
    run("position startpos moves e2e4 e7e5 g1f3 b8c6");
    EXPECT_EQ(game.move_text.length, 20);
    // Both sides are built with an explicit length of 20, since the moves are separated by zero
    // bytes and a plain C string would end after "e2e4".
    EXPECT_EQ(std::string(game.move_text.text, 20), std::string("e2e4\0e7e5\0g1f3\0b8c6\0", 20));
    EXPECT_EQ(piece_on("c6"), BLACK_KNIGHT);
    run("position startpos moves e2e4 e7e5 g1f3");
    EXPECT_EQ(game.move_text.length, 15) << "a shorter game is set up again";
    EXPECT_EQ(piece_on("b8"), BLACK_KNIGHT);
    run("position startpos moves d2d4");
    // e2 must be occupied again: were d2d4 added to the game before, the pawn would still stand on
    // e4.
    EXPECT_EQ(piece_on("e2"), WHITE_PAWN);
    EXPECT_EQ(piece_on("d4"), WHITE_PAWN);
    EXPECT_EQ(game.move_text.length, 5);
}

TEST_F(UciSessionTest, ReplayedRepetitionEndsNothingAndARefusedFenChangesNothing) {
    // The knights go out and back twice, so after eight half-moves the initial position stands for
    // the third time.
    run("position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8");
    EXPECT_EQ(game_outcome(game.position), GameOutcome::ONGOING) << "the GUI ends games";
    run("position startpos moves e2e4");
    // A board without kings is refused, and the game keeps the position after e2e4.
    const std::string out = run("position fen 8/8/8/8/8/8/8/8 w - - 0 1");
    EXPECT_NE(out.find("info string position refused"), std::string::npos) << out;
    EXPECT_EQ(piece_on("e4"), WHITE_PAWN);
}

TEST_F(UciSessionTest, GoAnswersWithALegalMoveOrNone) {
    std::string out = run("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo depth 3");
    EXPECT_NE(out.find("score mate 1"), std::string::npos) << out;
    EXPECT_NE(out.find("\nbestmove a1a8\n"), std::string::npos) << out;
    // Black is stalemated: the king on h8 is not in check, but g8, g7 and h7 are all covered.
    out = run("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\ngo depth 3");
    EXPECT_EQ(out, "info string no legal move\nbestmove 0000\n");
    out = run("position startpos moves e2e4\ngo nodes 3000");
    // With start 0, rfind matches only at the very beginning, so this asks that the output does
    // not open with the bestmove line.
    EXPECT_EQ(out.rfind("bestmove ", 0), std::string::npos) << "info lines come first";
    EXPECT_NE(out.find("info depth 1 "), std::string::npos) << out;
}

TEST_F(UciSessionTest, OptionsChangeWhatTheirNamesSay) {
    // "style" and "Calm" are written in another case than elsewhere on purpose of the check, and
    // "Move Overhead" has a space, so a name runs up to the word "value".
    run("setoption name Quiescence value false\nsetoption name style value Calm\n"
        "setoption name Move Overhead value 4999\nsetoption name Hash value 2\n"
        "setoption name OwnBook value false\nsetoption name Threads value 3");
    EXPECT_EQ(search_engines.threads(), 3);
    EXPECT_EQ(game.settings.quiescence, 0);
    EXPECT_EQ(game.settings.emotion, 0);
    EXPECT_EQ(flags.emotion_random, 0);
    EXPECT_EQ(option_values.move_overhead_ms, 4999);
    // Two megabytes are divided by the size of one entry, and the remainder is dropped.
    EXPECT_EQ(hash_table.entry_count, 2u * 1024 * 1024 / sizeof(Move));
    EXPECT_EQ(game.settings.use_book, 0);
    run("setoption name Style value random");
    EXPECT_EQ(flags.emotion_random, 1);
    const std::string refused = run("setoption name Quiescence value maybe\n"
                                    "setoption name Hash value lots\nsetoption name Nope value 1");
    // Quiescence was switched off above, so a zero here shows that "maybe" was not taken as true.
    EXPECT_EQ(game.settings.quiescence, 0);
    EXPECT_EQ(refused,
              "info string option not set: Quiescence: true or false is wanted\n"
              "info string option not set: Hash: a whole number from 1 to 32768 is wanted\n"
              "info string option not set: Nope: no such option\n");
    const std::string handshake = run("uci");
    EXPECT_NE(handshake.find("option name Quiescence type check default false"), std::string::npos);
    // Threads was set to 3 above, yet the handshake still announces 1, the default and not the
    // current value.
    EXPECT_NE(handshake.find("option name Threads type spin default 1 min 1 max 256"),
              std::string::npos);
}

TEST_F(UciSessionTest, GarbageIsIgnoredAndQuitEndsTheLoop) {
    // "go_away" must not be taken for "go", which would add a bestmove line to the output. The
    // closing isready shows that the loop still answers after the garbage.
    const std::string out = run(std::string("joho\n\x01\xff\ngo_away\nposition\nstop\nponderhit\n"
                                            "register later\nisready"));
    EXPECT_EQ(out, "readyok\n");
    // These lines go straight to the handler because run() drops its return value: true means read
    // on, false means leave the loop.
    EXPECT_TRUE(handle_uci_line("ucinewgame"));
    EXPECT_FALSE(handle_uci_line("quit"));
}

}  // namespace
