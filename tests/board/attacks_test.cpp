// Attack detection, check, rays and the legality test of single moves.
#include "board/attacks.h"
#include "board/position.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace {

int attacked(const Position& pos, const char* square) {
    return is_square_attacked(pos, square[0] - 'a', square[1] - '1');
}

TEST(AttacksTest, InitialPositionReachesOnlyItsOwnSide) {
    Position pos;
    set_initial_position(pos);
    for (int file = 0; file < 8; ++file) {
        pos.side_to_move = WHITE;
        EXPECT_EQ(is_square_attacked(pos, file, 2), 0) << "file " << file;
        EXPECT_EQ(is_square_attacked(pos, file, 5), 1) << "file " << file;
        pos.side_to_move = BLACK;
        EXPECT_EQ(is_square_attacked(pos, file, 2), 1) << "file " << file;
        EXPECT_EQ(is_square_attacked(pos, file, 5), 0) << "file " << file;
    }
    EXPECT_EQ(side_to_move_in_check(pos), 0);
}

TEST(AttacksTest, EachKindOfPieceAttacksItsOwnSquares) {
    struct Case {
        const char* fen;  // the attacker is Black's; White is to move
        const char* square;
        int expected;
    };
    const Case cases[] = {
        {"7k/8/8/8/3n4/8/8/K7 w - - 0 1", "e2", 1},  // knight jump
        {"7k/8/8/8/3n4/8/8/K7 w - - 0 1", "d2", 0},
        {"7k/8/8/3p4/8/8/8/K7 w - - 0 1", "c4", 1},  // pawn, diagonally forward
        {"7k/8/8/3p4/8/8/8/K7 w - - 0 1", "d4", 0},  // never straight ahead
        {"7k/8/8/3p4/8/8/8/K7 w - - 0 1", "c6", 0},  // nor backwards
        {"7k/8/8/8/8/8/8/K2r4 w - - 0 1", "d8", 1},  // rook along a file
        {"7k/8/8/8/8/8/8/K2r4 w - - 0 1", "b1", 1},
        {"7k/8/8/8/8/8/8/K2r4 w - - 0 1", "e2", 0},
        {"7k/8/8/8/8/8/3P4/K2r4 w - - 0 1", "d3", 0},  // blocked by a piece of either colour
        {"7k/8/8/8/8/8/3p4/K2r4 w - - 0 1", "d3", 0},
        {"7k/8/8/8/4b3/8/8/K7 w - - 0 1", "h7", 1},  // bishop
        {"7k/8/8/8/4b3/8/8/K7 w - - 0 1", "e5", 0},
        {"7k/8/8/8/4q3/8/8/K7 w - - 0 1", "e8", 1},  // queen: lines and diagonals
        {"7k/8/8/8/4q3/8/8/K7 w - - 0 1", "b1", 1},
        {"7k/8/8/8/4q3/8/8/K7 w - - 0 1", "d2", 0},
        {"8/8/8/8/4k3/8/8/K7 w - - 0 1", "d3", 1},  // king
        {"8/8/8/8/4k3/8/8/K7 w - - 0 1", "e2", 0},
        {"7k/8/8/8/8/8/3Q4/K7 w - - 0 1", "d8", 0},  // the mover's own pieces do not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.square);
        EXPECT_EQ(attacked(from_fen(c.fen), c.square), c.expected);
    }
    // A white pawn on e4 attacks d5 and f5, seen with Black to move.
    const Position pawn = from_fen("7k/8/8/8/4P3/8/8/K7 b - - 0 1");
    EXPECT_EQ(attacked(pawn, "d5"), 1);
    EXPECT_EQ(attacked(pawn, "f5"), 1);
    EXPECT_EQ(attacked(pawn, "e5"), 0);
    EXPECT_EQ(attacked(pawn, "d3"), 0);
    EXPECT_EQ(is_square_attacked(pawn, 8, 0), 0);  // off the board: nothing
}

TEST(AttacksTest, FirstPieceOnRayReportsOnlyOtherColours) {
    Position pos = from_fen("7k/8/8/8/1r1B4/8/8/K7 w - - 0 1");
    EXPECT_EQ(first_piece_on_ray(pos.board, 5, 3, -1, 0, WHITE), 0);     // meets its own bishop
    EXPECT_EQ(first_piece_on_ray(pos.board, 2, 3, -1, 0, WHITE), ROOK);  // meets the rook
    EXPECT_EQ(first_piece_on_ray(pos.board, 2, 3, -1, 0, BLACK), 0);
    EXPECT_EQ(first_piece_on_ray(pos.board, 2, 3, 0, 1, WHITE), 0);       // leaves the board
    EXPECT_EQ(first_piece_on_ray(pos.board, 0, 0, 1, 1, BLACK), BISHOP);  // start not included
    EXPECT_EQ(first_piece_on_ray(pos.board, 3, 3, 1, 1, WHITE), KING);
    EXPECT_EQ(first_piece_on_ray(pos.board, 3, 3, 1, 1, BLACK), 0);
}

TEST(AttacksTest, PinnedPieceMayMoveOnlyAlongThePin) {
    const Position pos = from_fen("7k/8/5b2/8/8/8/1B6/K7 w - - 0 1");
    EXPECT_EQ(move_exposes_king(pos, move_of("b2c3"), 0, 0), 0);
    EXPECT_EQ(move_exposes_king(pos, move_of("b2f6"), 0, 0), 0);  // takes the pinning bishop
    EXPECT_EQ(move_exposes_king(pos, move_of("b2c1"), 0, 0), 1);
    EXPECT_EQ(move_exposes_king(pos, move_of("b2a3"), 0, 0), 1);
    // Only a slider of the line's kind pins: a rook on the diagonal does not.
    const Position rook = from_fen("7k/8/5r2/8/8/8/1B6/K7 w - - 0 1");
    EXPECT_EQ(move_exposes_king(rook, move_of("b2c1"), 0, 0), 0);
}

TEST(AttacksTest, InCheckEveryMoveTakesTheFullTest) {
    const Position pos = from_fen("4r2k/8/8/8/8/8/3N4/2B1K3 w - - 0 1");
    ASSERT_EQ(side_to_move_in_check(pos), 1);
    EXPECT_EQ(move_exposes_king(pos, move_of("d2e4"), 1, 0), 0);  // interposes
    EXPECT_EQ(move_exposes_king(pos, move_of("d2b3"), 1, 0), 1);  // leaves the check standing
    EXPECT_EQ(move_exposes_king(pos, move_of("c1e3"), 1, 0), 0);
    EXPECT_EQ(move_exposes_king(pos, move_of("e1e2"), 1, 1), 1);  // along the rook's file
    EXPECT_EQ(move_exposes_king(pos, move_of("e1f2"), 1, 1), 0);
    const Position capture = from_fen("7k/8/8/8/8/8/4r3/3QK3 w - - 0 1");
    EXPECT_EQ(move_exposes_king(capture, move_of("d1e2"), 1, 0), 0);  // takes the checker
    EXPECT_EQ(move_exposes_king(capture, move_of("e1e2"), 1, 1), 0);
}

TEST(AttacksTest, KingMayNotStepAlongTheLineItShields) {
    // The king's own old square must not block the rook's attack on the new one.
    const Position pos = from_fen("7k/8/8/8/8/8/8/r3K3 w - - 0 1");
    EXPECT_EQ(move_exposes_king(pos, move_of("e1f1"), 1, 1), 1);
    EXPECT_EQ(move_exposes_king(pos, move_of("e1e2"), 1, 1), 0);
}

// En passant empties a square off the line through the pawn's start: the diagonal through the
// captured pawn here. The full test sees it.
TEST(AttacksTest, EnPassantIsTestedWithTheFullAttackTest) {
    const Position diagonal = from_fen("b6k/8/8/3pP3/8/8/6K1/8 w - d6 0 1");
    EXPECT_EQ(move_exposes_king(diagonal, move_of("e5d6"), 0, 0), 1);
    EXPECT_EQ(move_exposes_king(diagonal, move_of("e5e6"), 0, 0), 0);

    const Position rank = from_fen("7k/8/8/KPp4r/8/8/8/8 w - c6 0 1");
    EXPECT_EQ(move_exposes_king(rank, move_of("b5c6"), 0, 0), 1);

    const Position black = from_fen("8/8/5Q2/8/3Pp3/8/1k6/7K b - d3 0 1");
    EXPECT_EQ(move_exposes_king(black, move_of("e4d3"), 0, 0), 1);

    const Position fine = from_fen("7k/8/8/3pP3/8/8/6K1/8 w - d6 0 1");
    EXPECT_EQ(move_exposes_king(fine, move_of("e5d6"), 0, 0), 0);
}

}  // namespace

TEST(AttacksTest, ASideWithoutItsKingIsNeverInCheck) {
    // The king fields still name e1 after a set-up without a white king; e1 is attacked.
    Position pos        = from_fen("4k3/8/8/8/8/8/4r3/8 w - - 0 1");
    pos.white_king_file = 4;
    pos.white_king_rank = 0;
    EXPECT_EQ(attacked(pos, "e1"), 1);
    EXPECT_EQ(side_to_move_in_check(pos), 0);

    Position with_king = from_fen("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
    EXPECT_EQ(side_to_move_in_check(with_king), 1);
}
