// Standard algebraic notation against the legal moves of a few positions: plain moves,
// castling, disambiguation (and its failures), promotions, en passant, pins and bad text.
#include "board/san.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Drives san_to_move from tables: each test gives check a FEN and rows of text with the expected
// result, and check sets up the position, reads every text against it and compares the move in
// coordinate form. A refused text must also leave the caller's move as it was. Rows share one
// position and none is played on it, so their order does not matter. The last test calls
// san_to_move directly, since its inputs include a partial view, an embedded zero byte and
// generated noise.
struct SanCase {
    const char* san;
    SanResult result;
    const char* move;  // coordinate form of the expected move when OK
};

class SanTest : public EngineTest {
  protected:
    // The assertion on the FEN returns from this function only, so a bad FEN skips its own rows
    // while the calling test goes on with its next table.
    void check(const char* fen, std::initializer_list<SanCase> cases) {
        Position pos;
        ASSERT_TRUE(position_from_fen(pos, fen)) << fen;
        for (const SanCase& c : cases) {
            SCOPED_TRACE(std::string(fen) + " : " + c.san);
            Move move{};
            // Files run from 0 to 7, so 99 cannot be the result of a real move.
            move.from_file = 99;  // marks "untouched"
            EXPECT_EQ(san_to_move(pos, c.san, move), c.result);
            if (c.result == SanResult::OK) {
                // Room for two squares, a promotion letter and the terminator: "e7e8q" needs 5 +
                // 1.
                char text[6];
                move_to_text(move, text);
                EXPECT_EQ(std::string(text), c.move);
            } else {
                EXPECT_EQ(move.from_file, 99) << "the move must be left alone";
            }
        }
    }
};

constexpr SanResult OK        = SanResult::OK;
constexpr SanResult ILLEGAL   = SanResult::ILLEGAL;
constexpr SanResult AMBIGUOUS = SanResult::AMBIGUOUS;

TEST_F(SanTest, StartPosition) {
    // Trailing marks such as "!?" and a hyphen between squares are accepted, but letter case
    // counts for pieces: "nf3" is no knight move. "exd3" fails because nothing stands on d3 to
    // capture, and "e4=Q" because the pawn does not reach the last rank.
    check("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
          {{"e4", OK, "e2e4"},     {"e3", OK, "e2e3"},    {"Nf3", OK, "g1f3"},
           {"Nc3!?", OK, "b1c3"},  {"Ng1f3", OK, "g1f3"}, {"e2-e4", OK, "e2e4"},
           {"e5", ILLEGAL, ""},    {"Ne2", ILLEGAL, ""},  {"O-O", ILLEGAL, ""},
           {"Ke2", ILLEGAL, ""},   {"exd3", ILLEGAL, ""}, {"nf3", ILLEGAL, ""},
           {"", ILLEGAL, ""},      {"+", ILLEGAL, ""},    {"N", ILLEGAL, ""},
           {"Nf", ILLEGAL, ""},    {"f3N", ILLEGAL, ""},  {"Nf3x", ILLEGAL, ""},
           {"Nxxf3", ILLEGAL, ""}, {"Ni3", ILLEGAL, ""},  {"Nf9", ILLEGAL, ""},
           {"e4=Q", ILLEGAL, ""}});
}

// A hint is enough only if it leaves one piece. Both rooks share the a-file, so "Raa2" stays
// ambiguous and the rank must decide. The queen on h4 shares its rank with e4 and its file with
// h1, so it needs the full square. A hint that fits no piece, as in "Qg4e1", is ILLEGAL and not
// AMBIGUOUS. "Qh4xe1" passes although e1 is empty, so the capture sign of a piece move is not held
// against the board.
TEST_F(SanTest, DisambiguationByFileRankOrSquare) {
    // Queens on e4, h4 and h1 all reach e1; rooks on a1 and a3 both reach a2.
    check("1k6/8/6K1/8/4Q2Q/R7/8/R6Q w - - 0 1", {{"Ra2", AMBIGUOUS, ""},
                                                  {"Raa2", AMBIGUOUS, ""},
                                                  {"R1a2", OK, "a1a2"},
                                                  {"R3a2", OK, "a3a2"},
                                                  {"Qe1", AMBIGUOUS, ""},
                                                  {"Qee1", OK, "e4e1"},
                                                  {"Q4e1", AMBIGUOUS, ""},
                                                  {"Qhe1", AMBIGUOUS, ""},
                                                  {"Q1e1", OK, "h1e1"},
                                                  {"Qh4e1", OK, "h4e1"},
                                                  {"Qh4xe1", OK, "h4e1"},
                                                  {"Qh4-e1+", OK, "h4e1"},
                                                  {"Qg4e1", ILLEGAL, ""},
                                                  {"Kh7", OK, "g6h7"},
                                                  {"Kb7", ILLEGAL, ""}});
    // These knights differ in both file and rank, so either hint works. "Nd5" needs none, since
    // only the knight on f6 reaches that square.
    check("1n2k3/8/5n2/8/8/8/8/4K3 b - - 0 1", {{"Nd7", AMBIGUOUS, ""},
                                                {"Nbd7", OK, "b8d7"},
                                                {"Nfd7", OK, "f6d7"},
                                                {"N8d7", OK, "b8d7"},
                                                {"N6d7", OK, "f6d7"},
                                                {"Nd5", OK, "f6d5"},
                                                {"Ncd7", ILLEGAL, ""},
                                                {"O-O", ILLEGAL, ""}});
}

TEST_F(SanTest, PromotionsNeedTheirPiece) {
    // A bare "e8" is refused instead of being taken as a queen, and king or pawn is no valid
    // choice. The equals sign, the capture sign and the letter's case are optional, but a capture
    // must name its file, so "d8=Q" fails. The check and mate signs in "e8=N+" and "exf8=B#" are
    // untrue here and still accepted.
    check("3r1b2/4P3/8/8/8/8/8/K6k w - - 0 1", {{"e8=Q", OK, "e7e8q"},
                                                {"e8Q", OK, "e7e8q"},
                                                {"e8=N+", OK, "e7e8n"},
                                                {"e8=q", OK, "e7e8q"},
                                                {"e8r", OK, "e7e8r"},
                                                {"exd8=R", OK, "e7d8r"},
                                                {"exf8=B#", OK, "e7f8b"},
                                                {"ed8Q", OK, "e7d8q"},
                                                {"e8", ILLEGAL, ""},
                                                {"e8=", ILLEGAL, ""},
                                                {"e8=K", ILLEGAL, ""},
                                                {"e8=P", ILLEGAL, ""},
                                                {"d8=Q", ILLEGAL, ""},
                                                {"exd8", ILLEGAL, ""},
                                                {"=Q", ILLEGAL, ""}});
}

TEST_F(SanTest, EnPassantAndPawnCaptures) {
    // The target d6 is empty, so "exd6" is legal only through the en-passant field. "exf6" has the
    // same shape and fails because that field names the d-file.
    check("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", {{"exd6", OK, "e5d6"},
                                                {"exd6+", OK, "e5d6"},
                                                {"e6", OK, "e5e6"},
                                                {"d6", ILLEGAL, ""},
                                                {"dxe6", ILLEGAL, ""},
                                                {"exf6", ILLEGAL, ""}});
}

TEST_F(SanTest, CastlingBothWaysForBothSides) {
    check("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {{"O-O", OK, "e1g1"},
                                                   {"0-0", OK, "e1g1"},
                                                   {"O-O-O+", OK, "e1c1"},
                                                   {"0-0-0", OK, "e1c1"},
                                                   {"O-O-O-O", ILLEGAL, ""},
                                                   {"O-", ILLEGAL, ""}});
    // The text is the same for both colours; the side to move decides between e1 and e8.
    check("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {{"O-O", OK, "e8g8"}, {"O-O-O", OK, "e8c8"}});
    // The pieces stand as before and the paths are still clear, so only the missing castling
    // rights can refuse these.
    check("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", {{"O-O", ILLEGAL, ""}, {"O-O-O", ILLEGAL, ""}});
}

TEST_F(SanTest, MovesThatExposeTheKingAreIllegal) {
    // The rook on e7 pins the knight to the king on e1. Both knight moves fit the way the piece
    // moves but open the e-file, so they must come back ILLEGAL. "Ke2" fails for another reason:
    // white's own knight stands there.
    check("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", {{"Nc3", ILLEGAL, ""},
                                                {"Nd4", ILLEGAL, ""},
                                                {"Kd1", OK, "e1d1"},
                                                {"Ke2", ILLEGAL, ""},
                                                {"Kf2", OK, "e1f2"}});
}

TEST_F(SanTest, HostileTextReadsNothingBeyondItself) {
    Position pos;
    ASSERT_TRUE(position_from_fen(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    Move move{};
    // A view over the first two characters of a longer buffer: "Nf" must not become "Nf3".
    const char buffer[] = "Nf3";
    // Reading one character past the view would find the 3 and turn this into a legal move, so the
    // length has to be respected.
    EXPECT_EQ(san_to_move(pos, std::string_view(buffer, 2), move), ILLEGAL);
    // The explicit length 3 keeps the zero byte in the string. Stopping at it, as for a C string,
    // would wrongly accept "e4".
    const std::string with_nul("e4\0", 3);
    EXPECT_EQ(san_to_move(pos, with_nul, move), ILLEGAL);
    EXPECT_EQ(san_to_move(pos, std::string(100000, '+'), move), ILLEGAL);
    std::string noise;
    for (int i = 0; i < 4000; ++i) {
        // 131 is odd, so any 256 steps in a row produce every byte value once.
        noise.push_back(static_cast<char>((i * 131) % 256));
        // Passes the last eight bytes, or all of them while there are fewer; without that test the
        // unsigned subtraction would wrap. The result is ignored, since the point is only that the
        // call copes with any bytes.
        san_to_move(pos, noise.substr(noise.size() > 8 ? noise.size() - 8 : 0), move);
    }
}

}  // namespace
