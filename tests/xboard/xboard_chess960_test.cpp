// XBoard's Chess960: "variant fischerandom" (announced in the handshake's variants feature),
// set-ups with X-FEN and Shredder-FEN castling fields, castling in the forms xboard sends
// (O-O, O-O-O, the king taking its rook), and the engine's own castling sent as O-O.
#include "board/castling.h"
#include "board/move_generation.h"
#include "engine/process_state.h"
#include "game/game.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace {

uint8_t piece_on(const char* square) {
    return game.position.board[square_index(square[0] - 'a', square[1] - '1')];
}

// The legal move of the game's position written `text` in the engine's notation.
bool legal_move(const std::string& text, Move& move) {
    MoveList list;
    generate_moves(game.position, list, -1, 0, 0, 0);
    for (int i = 0; i < list.count; ++i) {
        char written[6] = {};
        move_to_text(list.moves[i], written);
        if (text == written) {
            move = list.moves[i];
            return true;
        }
    }
    return false;
}

class XboardChess960Test : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        run_commands("xboard");
    }
};

TEST_F(XboardChess960Test, TheHandshakeOffersFischerandom) {
    const std::string out = run_commands("protover 2");
    EXPECT_NE(out.find("feature variants=\"normal,fischerandom\"\n"), std::string::npos) << out;
    EXPECT_LT(out.find("variants="), out.find("feature done=1"));
    EXPECT_EQ(run_commands("variant crazyhouse"), "Error (unsupported variant): crazyhouse\n");
    EXPECT_EQ(run_commands("variant fischerandom"), "");
    EXPECT_EQ(flags.chess960, 1);
    run_commands("new");
    EXPECT_EQ(flags.chess960, 0) << "a new game is ordinary chess";
}

// The castling rights a set-up keeps, as right flags and rook files: white king side, white
// queen side, black king side, black queen side.
std::string rights_text() {
    std::string text;
    for (int right = 0; right < 4; ++right) {
        text += castle_flag(game.position, right)
                    ? static_cast<char>('a' + castle_rook_file(game.position, right))
                    : '-';
    }
    return text;
}

TEST_F(XboardChess960Test, SetboardTakesXFenAndShredderFenCastlingFields) {
    const struct {
        bool variant;
        const char* fen;
        const char* rights;
    } cases[] = {
        {true, "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1", "gbgb"},
        {true, "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w KQkq - 0 1", "gbgb"},
        {true, "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w Gb - 0 1", "g--b"},
        {true, "bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w GEge - 0 1", "gege"},
        {true, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", "haha"},
        {true, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "haha"},
        // Ordinary chess keeps its reading: rights only for corner rooks and an e-file king.
        {false, "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w KQkq - 0 1", "----"},
        {false, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "haha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        run_commands("new");
        if (c.variant) {
            run_commands("variant fischerandom");
        }
        run_commands(std::string("setboard ") + c.fen);
        EXPECT_EQ(rights_text(), c.rights);
    }
}

TEST_F(XboardChess960Test, CastlingInTheFormsXboardSends) {
    const struct {
        const char* fen;
        const char* move;
        const char* king;  // where the king and the rook stand afterwards
        const char* rook;
    } cases[] = {
        {"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1", "O-O", "g1", "f1"},
        {"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1", "O-O-O", "c1", "d1"},
        {"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1", "e1g1", "g1", "f1"},
        {"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1", "e1b1", "c1", "d1"},
        {"bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w GEge - 0 1", "O-O", "g1", "f1"},
        {"bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w GEge - 0 1", "f1g1", "g1", "f1"},
        {"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 b GBgb - 0 1", "O-O", "g8", "f8"},
        {"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 b GBgb - 0 1", "O-O-O", "c8", "d8"},
        // The king and rooks of ordinary chess: the king takes its rook, or steps two files.
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "e1h1", "g1", "f1"},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "e1a1", "c1", "d1"},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "O-O", "g1", "f1"},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "e1g1", "g1", "f1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        run_commands("new");
        run_commands("variant fischerandom");
        run_commands(std::string("setboard ") + c.fen);
        run_commands("force");
        EXPECT_EQ(run_commands(c.move), "");
        const uint8_t side = c.king[1] == '1' ? WHITE_PART : BLACK_PART;
        EXPECT_EQ(piece_on(c.king), side + KING);
        EXPECT_EQ(piece_on(c.rook), side + ROOK);
    }
}

// The engine's castling goes out as O-O or O-O-O under fischerandom, also from a start with
// the king and rooks of ordinary chess, where xboard would take e1g1 for a king's move; its
// other moves, and ordinary chess, as before.
TEST_F(XboardChess960Test, TheEnginesCastlingIsSentAsOO) {
    constexpr const char* INNER   = "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1";
    constexpr const char* CORNERS = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
    const struct {
        bool variant;
        const char* fen;
        const char* move;
        const char* sent;
    } cases[] = {
        {true, INNER, "e1g1", "move O-O\n"},     {true, INNER, "e1b1", "move O-O-O\n"},
        {true, INNER, "e1f1", "move e1f1\n"},    {true, CORNERS, "e1g1", "move O-O\n"},
        {true, CORNERS, "e1c1", "move O-O-O\n"}, {true, CORNERS, "e1f1", "move e1f1\n"},
        {false, CORNERS, "e1g1", "move e1g1\n"}, {false, CORNERS, "e1c1", "move e1c1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        run_commands("new");
        if (c.variant) {
            run_commands("variant fischerandom");
        }
        run_commands(std::string("setboard ") + c.fen);
        Move move{};
        ASSERT_TRUE(legal_move(c.move, move));
        const std::string out = capture_with_stream(
            "", [&move](std::FILE*) { play_move(move, MoveSource::ENGINE, nullptr, nullptr); });
        EXPECT_EQ(out, c.sent);
    }
}

}  // namespace
