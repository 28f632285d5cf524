// Chess960 castling on both boards: castling fields (X-FEN, Shredder-FEN, malformed), the
// rights a move takes away, and leaf counts of Chess960 positions against an independent
// generator's (tests/data/perft/chess960.epd, counted by Stockfish).
#include "board/castling.h"
#include "board/make_move.h"
#include "board/perft.h"
#include "board/setup.h"
#include "strong/board/movegen.h"
#include "verify/crosscheck.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

struct FieldCase {
    const char* fen;
    bool accepted;
    bool chess960;       // castling as the king taking its rook
    const char* rights;  // flags in the order WR WL BR BL, as '1'/'0'
    const char* files;   // rook files of those rights (when chess960), as letters
};

// clang-format off
constexpr FieldCase FIELD_CASES[] = {
    // Ordinary chess stays ordinary, whichever notation names its rights.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",   true,  false, "1111", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1",   true,  false, "1111", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1",     true,  false, "1001", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1",      true,  false, "0000", ""},
    // X-FEN: K and Q name the outermost rook; a file letter an inner one.
    {"rkr5/8/8/8/8/8/8/RKR5 w KQkq - 0 1",     true,  true,  "1111", "caca"},
    {"r1r1k3/8/8/8/8/8/8/R1R1K3 w Cc - 0 1",   true,  true,  "0101", "acac"},
    {"r1r1k3/8/8/8/8/8/8/R1R1K3 w Qq - 0 1",   true,  false, "0101", ""},
    {"1r4kr/8/8/8/8/8/8/1R4KR b HBhb - 0 1",   true,  true,  "1111", "hbhb"},
    {"1r4kr/8/8/8/8/8/8/1R4KR b KQkq - 0 1",   true,  true,  "1111", "hbhb"},
    {"rk5r/8/8/8/8/8/8/R5KR w HA - 0 1",       true,  true,  "1100", "hahA"},
    // Malformed: no rook there, a right named twice, the king's own file, a foreign letter,
    // a rook of the other colour, a king off its first rank.
    {"r3k2r/8/8/8/8/8/8/R3K2R w G - 0 1",      false, false, "", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KH - 0 1",     false, false, "", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KK - 0 1",     false, false, "", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w E - 0 1",      false, false, "", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w X - 0 1",      false, false, "", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w h - 0 1",      true,  false, "0010", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w Ah - 0 1",     true,  false, "0110", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w a1 - 0 1",     false, false, "", ""},
    {"r6r/8/8/8/8/4k3/8/R3K2R w KQkq - 0 1",   false, false, "", ""},
    {"r2k3r/8/8/8/8/8/8/R3K1R1 w KQ - 0 1",    true,  true,  "1100", "gaha"},
    {"r2k3r/8/8/8/8/8/8/R3K3 w K - 0 1",       false, false, "", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkqK - 0 1",  false, false, "", ""},
};
// clang-format on

TEST(Chess960, CastlingFieldsAreReadOrRefused) {
    for (const FieldCase& c : FIELD_CASES) {
        SCOPED_TRACE(c.fen);
        Position pos;
        const SetupStatus status = setup_from_fen(c.fen, pos, true);
        ASSERT_EQ(status == SetupStatus::OK, c.accepted) << setup_status_text(status);
        if (!c.accepted) {
            EXPECT_EQ(status, SetupStatus::CASTLING_FIELD);
            continue;
        }
        EXPECT_EQ(pos.castling_960 != 0, c.chess960);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(castle_flag(pos, i), c.rights[i] - '0') << "right " << i;
            if (c.chess960 && castle_flag(pos, i)) {
                EXPECT_EQ(castle_rook_file(pos, i), (c.files[i] | 0x20) - 'a') << "right " << i;
            }
        }
        full::Board board;  // the fast board reads the same field the same way
        ASSERT_TRUE(board.set_fen(c.fen));
        EXPECT_EQ(board.chess960(), c.chess960);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ((board.castling() >> i) & 1, castle_flag(pos, i)) << "right " << i;
            if (board.castling() & (1 << i)) {
                EXPECT_EQ(board.castle_rook_square(i) & 7, castle_rook_file(pos, i));
            }
        }
    }
}

// Outside Chess960 the field keeps its ordinary reading: letters it does not know are
// ignored and rights without their corner rook dropped.
TEST(Chess960, OrdinarySetupKeepsItsReading) {
    Position pos;
    ASSERT_EQ(setup_from_fen("rkr5/8/8/8/8/8/8/RKR5 w KQkq - 0 1", pos), SetupStatus::OK);
    EXPECT_EQ(pos.castling_960, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(castle_flag(pos, i), 0);
    }
}

struct RightsCase {
    const char* fen;
    const char* move;    // coordinates; castling as the king taking its rook
    const char* rights;  // after the move, WR WL BR BL
};

// clang-format off
constexpr RightsCase RIGHTS_CASES[] = {
    {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "g1h1", "0011"},  // castling: both of the king's
    {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "b1b8", "1010"},  // rook takes the castling rook
    {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "h1h7", "0111"},  // the castling rook leaves
    {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "g1f1", "0011"},  // the king steps
    {"1r4kr/8/8/8/8/8/8/NR4KR w HBhb - 0 1", "a1b3", "1111"},  // a1 is no rook's square
};
// clang-format on

TEST(Chess960, MovesTakeAwayTheRightsOfTheirKingAndRooks) {
    for (const RightsCase& c : RIGHTS_CASES) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        Position pos;
        ASSERT_EQ(setup_from_fen(c.fen, pos, true), SetupStatus::OK);
        Move move{};
        move.from_file = static_cast<int8_t>(c.move[0] - 'a');
        move.from_rank = static_cast<int8_t>(c.move[1] - '1');
        move.to_file   = static_cast<int8_t>(c.move[2] - 'a');
        move.to_rank   = static_cast<int8_t>(c.move[3] - '1');
        move.promotion = NO_PROMOTION;
        full::Board board;
        ASSERT_TRUE(board.set_fen(c.fen));
        const full::FastMove fast = full::make_fast_move(move.from_file + 8 * move.from_rank,
                                                         move.to_file + 8 * move.to_rank);
        ASSERT_TRUE(board.is_legal(fast));
        make_move(pos, move, 0);
        board.play(fast);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(castle_flag(pos, i), c.rights[i] - '0') << "right " << i;
            EXPECT_EQ((board.castling() >> i) & 1, c.rights[i] - '0') << "fast board, right " << i;
        }
        EXPECT_EQ(board.key(), board.compute_key());
    }
}

// The two boards place king and rook alike after castling, the king staying or the rook
// staying where they stood.
TEST(Chess960, CastlingPutsKingAndRookOnTheOrdinaryFiles) {
    const struct {
        const char* fen;
        const char* move;
        const char* after;  // the first rank after the move, as FEN
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R5KR w HA - 0 1", "g1h1", "R4RK1"},
        {"4k3/8/8/8/8/8/8/R5KR w HA - 0 1", "g1a1", "2KR3R"},
        {"4k3/8/8/8/8/8/8/3RKR2 w FD - 0 1", "e1f1", "3R1RK1"},
        {"4k3/8/8/8/8/8/8/3RKR2 w FD - 0 1", "e1d1", "2KR1R2"},
        {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "b1a1", "2KR3R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        full::Board board;
        ASSERT_TRUE(board.set_fen(c.fen));
        const int from = (c.move[0] - 'a') + 8 * (c.move[1] - '1');
        const int to   = (c.move[2] - 'a') + 8 * (c.move[3] - '1');
        ASSERT_TRUE(board.is_legal(full::make_fast_move(from, to)));
        board.play(full::make_fast_move(from, to));
        const std::string fen = board.fen();
        EXPECT_EQ(fen.substr(fen.rfind('/') + 1, fen.find(' ') - fen.rfind('/') - 1), c.after);
        EXPECT_EQ(board.key(), board.compute_key());
    }
}

// Leaf counts of tests/data/perft/chess960.epd on both boards, to the depths whose count is
// small enough for a quick run.
TEST(Chess960, PerftMatchesTheReferenceCountsOnBothBoards) {
    constexpr uint64_t MAX_LEAVES = 250000;
    std::ifstream in(std::string(TEST_DATA_DIR) + "/perft/chess960.epd");
    ASSERT_TRUE(in.good());
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        const std::size_t semicolon = line.find(';');
        if (line.empty() || semicolon == std::string::npos) {
            continue;
        }
        const std::string fen = line.substr(0, semicolon);
        SCOPED_TRACE(fen);
        Position pos;
        ASSERT_EQ(setup_from_fen(fen, pos, true), SetupStatus::OK);
        full::Board board;
        ASSERT_TRUE(board.set_fen(fen));
        std::istringstream fields(line.substr(semicolon));
        std::string tag;
        uint64_t expected = 0;
        while (fields >> tag >> expected && expected <= MAX_LEAVES) {
            const int depth = std::stoi(tag.substr(2));
            EXPECT_EQ(perft(pos, depth), expected) << "rules board, depth " << depth;
            EXPECT_EQ(full::fast_perft(board, depth), expected) << "fast board, depth " << depth;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(Chess960, StartPositionsFollowTheirNumbering) {
    EXPECT_EQ(full::chess960_first_rank(0), "BBQNNRKR");
    EXPECT_EQ(full::chess960_first_rank(518), "RNBQKBNR");
    EXPECT_EQ(full::chess960_first_rank(959), "RKRNNQBB");
}

// Random games from Chess960 start positions: both boards list the same legal moves and the
// fast board, played move by move, equals a fresh conversion of the engine's position.
TEST(Chess960, BoardsAgreeOverRandomGames) {
    for (const uint64_t seed : {1u, 2u, 3u}) {
        const full::CrossCheckResult result = full::cross_check_boards(seed, 5000, true);
        EXPECT_TRUE(result.agree) << result.first_difference;
        EXPECT_EQ(result.positions, 5000u);
    }
}

}  // namespace
