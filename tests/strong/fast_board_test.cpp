// The full search's board: agreement with the engine's board over random games, set-up
// from FEN text that it must refuse, keys kept move by move, and the legality test of moves
// that come from elsewhere (the table, killers).
#include "strong/board/movegen.h"
#include "verify/crosscheck.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using full::Board;

TEST(FastBoard, AgreesWithTheEngineBoardOverRandomGames) {
    for (const uint64_t seed : {1u, 2u, 3u}) {
        const full::CrossCheckResult result = full::cross_check_boards(seed, 5000);
        EXPECT_TRUE(result.agree) << result.first_difference;
        EXPECT_EQ(result.positions, 5000u);
    }
}

TEST(FastBoard, SliderLookupsMatchTracedRays) {
    uint64_t random = 0x1234567;
    for (int trial = 0; trial < 20000; ++trial) {
        random ^= random << 13;
        random ^= random >> 7;
        random ^= random << 17;
        const full::bb::Bitboard occupied = random & (random >> 3);
        const int square                  = static_cast<int>(random >> 58);
        EXPECT_EQ(full::bb::rook_attacks(square, occupied),
                  full::bb::slow_slider_attacks(true, square, occupied));
        EXPECT_EQ(full::bb::bishop_attacks(square, occupied),
                  full::bb::slow_slider_attacks(false, square, occupied));
    }
}

TEST(FastBoard, ListsEveryMoveOfCrowdedSetUps) {
    // Far more pieces than a game can have: the list holds every move (the engine's own
    // generator counts them alike).
    struct Case {
        const char* fen;
        int moves;
    };
    const Case cases[] = {
        {"knQQQQQB/BR5Q/Q6Q/Q6Q/Q5QB/Q6Q/Q6Q/KQQQQQQQ w - - 0 1", 261},
        {"QQQQQQBk/Q5RB/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ w - - 0 1", 271},
    };
    for (const Case& c : cases) {
        Board board;
        ASSERT_TRUE(board.set_fen(c.fen)) << c.fen;
        full::FastMoveList list;
        full::generate(board, full::GenKind::ALL, list);
        EXPECT_EQ(list.count, c.moves) << c.fen;
        EXPECT_EQ(static_cast<uint64_t>(list.count), full::fast_perft(board, 1)) << c.fen;
        EXPECT_LE(list.count, full::MAX_FAST_MOVES);
    }
}

TEST(FastBoard, RefusesPositionsItCannotPlayFrom) {
    const char* const refused[] = {
        "8/8/8/8/8/8/8/8 w - - 0 1",        // no kings
        "4k3/8/8/8/8/8/8/4KK2 w - - 0 1",   // two white kings
        "4k3/8/8/8/8/8/8/P3K3 w - - 0 1",   // a pawn on the first rank
        "4k3/8/8/8/8/8/4R3/4K3 w - - 0 1",  // the side not to move in check
        "4k3/8/8/8/8/8/8/4K3 x - - 0 1",    // no side
        "4k3/8/8/8/8/8/8/4K3 w -",          // fields missing
        "4k3/8/8/9/8/8/8/4K3 w - - 0 1",    // a rank too long
        "4k3/8/8/8/8/8/8/8/4K3 w - - 0 1",  // nine ranks
        "4k3/8/8/8/8/8/8/4X3 w - - 0 1",    // no such piece
    };
    for (const char* fen : refused) {
        Board board;
        EXPECT_FALSE(board.set_fen(fen)) << fen;
    }
}

TEST(FastBoard, DropsRightsAndEnPassantThatCannotApply) {
    Board board;
    ASSERT_TRUE(board.set_fen("r3k3/8/8/3pP3/8/8/8/4K2R w KQkq d6 0 1"));
    EXPECT_EQ(board.castling(), full::WHITE_SHORT | full::BLACK_LONG);
    EXPECT_EQ(board.en_passant(), 43);  // d6
    ASSERT_TRUE(board.set_fen("4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1"));
    EXPECT_EQ(board.en_passant(), full::NO_SQUARE);  // no pawn to take
    EXPECT_EQ(board.key(), board.compute_key());
}

struct LegalityCase {
    const char* fen;
    const char* move;
    bool legal;
};

TEST(FastBoard, JudgesMovesFromElsewhere) {
    const LegalityCase cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", true},
        {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", "e1g1", false},     // no right
        {"2k2r2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false},  // passes an attacked square
        {"2k1r3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", false},  // in check
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", true},   // only b1 attacked
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", true},
        {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2e4", false},  // blocked
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", false},  // pinned
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", false},     // no promotion named
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", true},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "a2a3q", false},   // promotion off the last rank
        {"8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", "e5d6", false},  // en passant exposes the king
        {"8/8/8/3pP3/8/8/8/K6k w - d6 0 1", "e5d6", true},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e8e7", false},  // not the side's piece
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1e1", false},
    };
    for (const LegalityCase& c : cases) {
        Board board;
        ASSERT_TRUE(board.set_fen(c.fen)) << c.fen;
        full::FastMove found = full::NO_FAST_MOVE;
        for (int from = 0; from < 64; ++from) {
            for (int to = 0; to < 64; ++to) {
                for (const int promotion : {0, 2, 3, 4, 5}) {
                    const full::FastMove m = full::make_fast_move(from, to, promotion);
                    if (full::fast_move_text(m) == c.move) {
                        found = m;
                    }
                }
            }
        }
        EXPECT_EQ(board.is_legal(found), c.legal) << c.fen << " " << c.move;
    }
}

}  // namespace
