// Making moves: pieces, castling rights, en passant, promotion, material, and the draw
// bookkeeping of fifty moves, repetition and insufficient material.
#include "board/make_move.h"
#include "board/move_generation.h"
#include "board/position.h"
#include "engine/process_state.h"
#include "support/test_support.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

uint8_t at(const Position& pos, const char* square) {
    return pos.board[square_index(square[0] - 'a', square[1] - '1')];
}

// Plays a move as the game does: full bookkeeping, then the side switched.
void play(Position& pos, const char* text) {
    make_move(pos, move_of(text), 0);
    pos.side_to_move = static_cast<uint8_t>(pos.side_to_move ^ 1);
}

class MakeMoveTest : public EngineTest {};

TEST_F(MakeMoveTest, DoublePushOpensEnPassantAndClearsHistoryForOneMove) {
    Position pos;
    set_initial_position(pos);
    start_history(pos);
    play(pos, "e2e4");
    EXPECT_EQ(pos.en_passant_file, 4);
    EXPECT_EQ(pos.fifty_move_counter, 0);
    ASSERT_EQ(pos.history_count, 1);
    EXPECT_EQ(pos.history[0].moved_side, 0);
    EXPECT_EQ(pos.history[0].occurrences, 1);
    EXPECT_EQ(pos.history[0].en_passant_file, 4);
    EXPECT_EQ(at(pos, "e4"), WHITE_PAWN);
    EXPECT_EQ(at(pos, "e2"), EMPTY);

    play(pos, "g8f6");
    EXPECT_EQ(pos.en_passant_file, -1);
    EXPECT_EQ(pos.fifty_move_counter, 1);
    EXPECT_EQ(pos.history_count, 2);
}

TEST_F(MakeMoveTest, CastlingMovesBothPiecesAndKeepsHistory) {
    struct Case {
        const char* fen;
        const char* move;
        const char* king_to;
        const char* rook_from;
        const char* rook_to;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "g1", "h1", "f1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "c1", "a1", "d1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "g8", "h8", "f8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "c8", "a8", "d8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        Position pos      = from_fen(c.fen);
        const int side    = pos.side_to_move;
        const char from[] = {c.move[0], c.move[1], '\0'};
        make_move(pos, move_of(c.move), 0);
        EXPECT_EQ(at(pos, c.king_to), side == WHITE ? WHITE_KING : BLACK_KING);
        EXPECT_EQ(at(pos, c.rook_to), side == WHITE ? WHITE_ROOK : BLACK_ROOK);
        EXPECT_EQ(at(pos, from), EMPTY);
        EXPECT_EQ(at(pos, c.rook_from), EMPTY);
        if (side == WHITE) {
            EXPECT_EQ(pos.white_castle_right + pos.white_castle_left, 0);
            EXPECT_EQ(pos.black_castle_right + pos.black_castle_left, 2);
            EXPECT_EQ(pos.white_king_file, c.king_to[0] - 'a');
            EXPECT_EQ(pos.white_king_rank, 0);
        } else {
            EXPECT_EQ(pos.black_castle_right + pos.black_castle_left, 0);
            EXPECT_EQ(pos.white_castle_right + pos.white_castle_left, 2);
            EXPECT_EQ(pos.black_king_file, c.king_to[0] - 'a');
            EXPECT_EQ(pos.black_king_rank, 7);
        }
        EXPECT_EQ(pos.fifty_move_counter, 1);  // castling is reversible
        EXPECT_EQ(pos.history_count, 2);
    }
}

// A corner touched by a move, left or landed on, loses its right; the others stay. Captures
// on a corner by every kind of move, and in both modes: otherwise a rook taken on its corner
// could be replaced by the other rook, which could then castle.
TEST_F(MakeMoveTest, MoveTouchingCornerClearsThatCornersRightInBothModes) {
    struct Case {
        const char* fen;
        const char* move;
        int white_right, white_left, black_right, black_left;
    };
    const Case cases[] = {
        // Leaving a corner.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a5", 1, 0, 1, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h5", 0, 1, 1, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8a5", 1, 1, 1, 0},
        // Landing on a corner: rook, bishop and king captures.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", 0, 1, 0, 1},
        {"r3k2r/8/8/8/8/8/6B1/R3K2R w KQkq - 0 1", "g2a8", 1, 1, 1, 0},
        {"r3k2r/6K1/8/8/8/8/8/8 w kq - 0 1", "g7h8", 0, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/6b1/R3K2R b KQkq - 0 1", "g2h1", 0, 1, 1, 1},
        {"r3k1Rr/8/8/8/8/8/8/R3K3 b Qkq - 0 1", "h8g8", 0, 1, 0, 1},
        // A promotion that captures on a corner.
        {"r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1", "b7a8q", 1, 1, 1, 0},
        {"r3k2r/8/8/8/8/8/6p1/R3K2R b KQkq - 0 1", "g2h1n", 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        for (int quiet = 0; quiet <= 1; ++quiet) {
            SCOPED_TRACE(std::string(c.fen) + " " + c.move + (quiet ? " quiet" : ""));
            Position pos = from_fen(c.fen);
            make_move(pos, move_of(c.move), quiet);
            EXPECT_EQ(pos.white_castle_right, c.white_right);
            EXPECT_EQ(pos.white_castle_left, c.white_left);
            EXPECT_EQ(pos.black_castle_right, c.black_right);
            EXPECT_EQ(pos.black_castle_left, c.black_left);
        }
    }
}

TEST_F(MakeMoveTest, RookTakenOnItsCornerCannotBeReplacedToCastle) {
    // Black takes the h1 rook and White's other rook walks round to h1: the right went with
    // the first rook, so castling is not offered with the second.
    Position pos = from_fen("4k3/8/8/8/8/8/6b1/R3K2R b K - 0 1");
    play(pos, "g2h1");
    play(pos, "a1a2");
    play(pos, "h1d5");
    play(pos, "a2h2");
    play(pos, "e8d8");
    play(pos, "h2h1");
    play(pos, "d8e8");
    EXPECT_EQ(pos.white_castle_right, 0);
    MoveList list;
    generate_moves(pos, list, -1, 0, 0, 0);
    for (int i = 0; i < list.count; ++i) {
        const Move& m = list.moves[i];
        EXPECT_FALSE(m.from_file == 4 && m.from_rank == 0 && m.to_file == 6)
            << "castling offered without the right";
    }
}

TEST_F(MakeMoveTest, PromotionChangesMaterialAndPawnCount) {
    Position pos    = from_fen("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1");
    Position knight = pos;
    make_move(knight, move_of("e7e8n"), 0);
    EXPECT_EQ(at(knight, "e8"), WHITE_KNIGHT);
    EXPECT_EQ(knight.white_material, pos.white_material + 2);
    EXPECT_EQ(knight.white_pawns, pos.white_pawns - 1);
    EXPECT_EQ(knight.black_material, pos.black_material);

    Position queen = pos;
    make_move(queen, move_of("e7d8q"), 0);
    EXPECT_EQ(at(queen, "d8"), WHITE_QUEEN);
    EXPECT_EQ(queen.white_material, pos.white_material + 8);
    EXPECT_EQ(queen.black_material, pos.black_material - 5);
    EXPECT_EQ(queen.fifty_move_counter, 0);

    // Black promotes with Black's colour; in quiet mode the gain is counted all the same.
    Position black = from_fen("4k3/8/8/8/8/8/p7/4K3 b - - 0 1");
    make_move(black, move_of("a2a1r"), 1);
    EXPECT_EQ(at(black, "a1"), BLACK_ROOK);
    EXPECT_EQ(black.black_material, 5);
    EXPECT_EQ(black.black_pawns, 0);
}

TEST_F(MakeMoveTest, EnPassantRemovesThePawnBesideTheStartSquare) {
    Position pos = from_fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    make_move(pos, move_of("e5d6"), 0);
    EXPECT_EQ(at(pos, "d6"), WHITE_PAWN);
    EXPECT_EQ(at(pos, "d5"), EMPTY);
    EXPECT_EQ(at(pos, "e5"), EMPTY);
    EXPECT_EQ(pos.black_material, 0);
    EXPECT_EQ(pos.black_pawns, 0);
    EXPECT_EQ(pos.fifty_move_counter, 0);
    EXPECT_EQ(pos.en_passant_file, -1);

    Position black = from_fen("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1");
    make_move(black, move_of("d4e3"), 0);
    EXPECT_EQ(at(black, "e3"), BLACK_PAWN);
    EXPECT_EQ(at(black, "e4"), EMPTY);
    EXPECT_EQ(black.white_pawns, 0);
}

TEST_F(MakeMoveTest, MoveOntoKingOnlySetsKingCaptured) {
    Position pos          = from_fen("4k2R/8/8/8/8/8/8/4K2R w K - 0 1");
    pos.en_passant_file   = 3;
    const Position before = pos;
    make_move(pos, move_of("h8e8"), 0);
    EXPECT_EQ(pos.king_captured, 1);
    EXPECT_EQ(std::memcmp(pos.board, before.board, 64), 0);
    EXPECT_EQ(pos.en_passant_file, 3);
    EXPECT_EQ(pos.white_castle_right, 1);
    EXPECT_EQ(pos.history_count, before.history_count);
    EXPECT_EQ(pos.fifty_move_counter, before.fifty_move_counter);
    MoveList list;
    EXPECT_EQ(generate_moves(pos, list, 1, 0, 0, 1), 0);
    EXPECT_EQ(list.count, 0);
}

TEST_F(MakeMoveTest, KnightsDancingRepeatTheStartThreeTimes) {
    Position pos;
    set_initial_position(pos);
    start_history(pos);
    const char* dance[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(pos.game_over, 0) << "round " << round << " move " << i;
            play(pos, dance[i]);
        }
    }
    EXPECT_EQ(pos.draw_by_repetition, 1);
    EXPECT_EQ(pos.game_over, 1);
    EXPECT_EQ(pos.history[0].occurrences, 3);
    MoveList list;
    EXPECT_EQ(generate_moves(pos, list, -1, 0, 0, 0), 0);
    EXPECT_EQ(list.count, 0);
}

TEST_F(MakeMoveTest, SameBoardWithOtherRightsIsNotARepetition) {
    // The rooks go out and back: the board comes back, the castling rights do not.
    Position pos = from_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    play(pos, "h1h2");
    play(pos, "h8h7");
    play(pos, "h2h1");
    play(pos, "h7h8");
    EXPECT_EQ(std::memcmp(pos.board, pos.history[0].board, 64), 0);
    EXPECT_EQ(pos.history[0].occurrences, 1);
    EXPECT_EQ(pos.history_count, 5);
}

// Plays `count` reversible half-moves, none repeating an earlier position, from a position
// with queens and kings only; each is the first quiet non-repeating legal move.
void wander(Position& pos, int count) {
    for (int n = 0; n < count; ++n) {
        MoveList list;
        generate_moves(pos, list, -1, 0, 0, 0);
        bool played = false;
        for (int i = 0; i < list.count && !played; ++i) {
            const Move& m = list.moves[i];
            if (pos.board[square_index(m.to_file, m.to_rank)] != EMPTY) {
                continue;
            }
            Position next = pos;
            make_move(next, m, 0);
            if (next.history_count == pos.history_count + 1) {
                pos              = next;
                pos.side_to_move = static_cast<uint8_t>(pos.side_to_move ^ 1);
                played           = true;
            }
        }
        ASSERT_TRUE(played) << "no fresh quiet move after " << n;
    }
}

TEST_F(MakeMoveTest, FiftyMoveDrawComesWithTheHundredthReversibleHalfMove) {
    Position pos = from_fen("q3k3/8/8/8/8/8/8/4K2Q w - - 0 1");
    wander(pos, 99);
    EXPECT_EQ(pos.fifty_move_counter, 99);
    EXPECT_EQ(pos.draw_by_fifty_moves, 0);
    EXPECT_EQ(pos.game_over, 0);
    EXPECT_EQ(pos.history_count, MAX_HISTORY);  // every slot in use, none spare
    EXPECT_TRUE(position_is_consistent(pos));

    // Any quiet move now is the hundredth: fifty moves by each side.
    MoveList list;
    generate_moves(pos, list, -1, 0, 0, 0);
    ASSERT_GT(list.count, 0);
    const Move& quiet = list.moves[0];
    ASSERT_EQ(pos.board[square_index(quiet.to_file, quiet.to_rank)], EMPTY);
    make_move(pos, quiet, 0);
    EXPECT_EQ(pos.fifty_move_counter, 100);
    EXPECT_EQ(pos.draw_by_fifty_moves, 1);
    EXPECT_EQ(pos.game_over, 1);
    EXPECT_EQ(pos.history_count, MAX_HISTORY);
}

TEST_F(MakeMoveTest, HistoryIsNeverWrittenPastItsEnd) {
    Position pos = from_fen("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    // A full history and a counter that cannot reach the draw (as from a damaged copy): the
    // new position finds no slot and nothing after the history is touched.
    for (int i = pos.history_count; i < MAX_HISTORY; ++i) {
        pos.history[i]                 = pos.history[0];
        pos.history[i].en_passant_file = static_cast<int8_t>(i);
    }
    pos.history_count      = MAX_HISTORY;
    pos.fifty_move_counter = -100;
    const Position before  = pos;
    make_move(pos, move_of("h1h2"), 0);
    EXPECT_EQ(pos.history_count, MAX_HISTORY);
    EXPECT_EQ(pos.white_material, before.white_material);
    EXPECT_EQ(pos.black_pawns, before.black_pawns);
    EXPECT_EQ(pos.king_captured, 0);
}

TEST_F(MakeMoveTest, InsufficientMaterialOnlyWhereNoMateIsPossible) {
    struct Case {
        const char* fen;
        const char* capture;
        int draw;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d2", 1},      // king against king
        {"4k3/8/8/3r4/8/2N5/8/4K3 w - - 0 1", "c3d5", 1},    // knight against bare king
        {"4k3/8/8/3r4/8/1B6/8/4K3 w - - 0 1", "b3d5", 1},    // bishop against bare king
        {"4k3/5b2/8/3r4/8/1B6/8/4K3 w - - 0 1", "b3d5", 1},  // bishops on one colour
        {"4k3/8/8/3r4/8/1B6/8/4KB2 w - - 0 1", "b3d5", 1},   // two bishops, one colour
        {"4k3/8/8/3r4/8/2N5/8/4K1b1 w - - 0 1", "c3d5", 0},  // bishop against knight
        {"4k3/8/8/3r4/8/2N5/8/4KN2 w - - 0 1", "c3d5", 0},   // two knights
        {"4k3/4b3/8/3r4/8/1B6/8/4K3 w - - 0 1", "b3d5", 0},  // bishops on both colours
        {"4k3/p7/8/3r4/8/2N5/8/4K3 w - - 0 1", "c3d5", 0},   // a pawn is left
        {"4k3/8/8/3r4/8/2N5/8/R3K3 w - - 0 1", "c3d5", 0},   // a rook is left
        {"4k3/8/8/8/8/8/1p6/N3K3 w - - 0 1", "a1b3", 0},     // quiet move: not looked at
        {"4k3/8/8/8/8/8/5p2/4K3 b - - 0 1", "f2f1n", 1},     // promotion to a lone knight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.capture);
        Position pos = from_fen(c.fen);
        make_move(pos, move_of(c.capture), 0);
        EXPECT_EQ(pos.draw_by_material, c.draw);
        EXPECT_EQ(pos.game_over, c.draw);
        if (c.draw) {
            EXPECT_EQ(pos.history_count, 0);  // the game ended before the entry was written
        }
    }
}

TEST_F(MakeMoveTest, QuietModeSkipsCaptureMaterialAndBookkeeping) {
    Position pos          = from_fen("4k3/8/8/3r4/8/2N5/8/4K3 w - - 0 1");
    const Position before = pos;
    make_move(pos, move_of("c3d5"), 1);
    EXPECT_EQ(at(pos, "d5"), WHITE_KNIGHT);
    EXPECT_EQ(pos.black_material, before.black_material);
    EXPECT_EQ(pos.history_count, before.history_count);
    EXPECT_EQ(pos.fifty_move_counter, before.fifty_move_counter);
    EXPECT_EQ(pos.game_over, 0);
}

TEST_F(MakeMoveTest, StartHistoryRecordsTheSetUpPosition) {
    Position pos = from_fen("4k3/8/8/8/8/8/8/4K2R b K - 0 1");
    EXPECT_EQ(pos.history_count, 1);
    EXPECT_EQ(pos.history[0].moved_side, 0);  // White "moved" into a position with Black to move
    EXPECT_EQ(pos.history[0].occurrences, 1);
    EXPECT_EQ(pos.history[0].white_castle_right, 1);
    EXPECT_EQ(pos.fifty_move_counter, 0);
    EXPECT_EQ(pos.side_to_move, 1);
}

TEST_F(MakeMoveTest, PositionKeyIgnoresSideCastlingAndEnPassant) {
    Position pos;
    set_initial_position(pos);
    const uint32_t key     = position_key(pos.board);
    pos.side_to_move       = 1;
    pos.white_castle_right = 0;
    pos.en_passant_file    = 4;
    EXPECT_EQ(position_key(pos.board), key);

    make_move(pos, move_of("g1f3"), 1);
    EXPECT_NE(position_key(pos.board), key);
    make_move(pos, move_of("f3g1"), 1);
    EXPECT_EQ(position_key(pos.board), key);

    // Every square contributes, an empty one through the empty row of the white block.
    uint8_t empty[64] = {};
    uint32_t expected = 0;
    for (int square = 0; square < 64; ++square) {
        expected ^= key_table.keys[key_index(0, 0, square)];
    }
    EXPECT_EQ(position_key(empty), expected);
    empty[9] = BLACK_QUEEN;
    expected ^= key_table.keys[key_index(0, 0, 9)] ^ key_table.keys[key_index(1, QUEEN, 9)];
    EXPECT_EQ(position_key(empty), expected);
}

// Bytes that are no piece code count as the table's zero row 7 whatever their value, so the
// key never reads outside the table; the key of a board is the sum of its squares' keys and
// follows a change of squares through key_after.
TEST_F(MakeMoveTest, PositionKeyOfAnyBytesUsesOnlyTheTable) {
    uint8_t board[64];
    std::memset(board, 0xFF, sizeof board);
    EXPECT_EQ(position_key(board), 0u);
    for (int square = 0; square < 64; ++square) {
        board[square] = static_cast<uint8_t>(255 - square);  // types 15 down to 0
    }
    uint32_t expected = 0;
    for (int square = 0; square < 64; ++square) {
        const int type   = std::min(board[square] & TYPE_MASK, 7);
        const int colour = (board[square] & BLACK_PART) ? 1 : 0;
        expected ^= key_table.keys[key_index(colour, type, square)];
        EXPECT_EQ(square_key(board[square], square),
                  key_table.keys[key_index(colour, type, square)]);
    }
    EXPECT_EQ(position_key(board), expected);

    uint8_t empty[64] = {};
    EXPECT_EQ(key_after(position_key(empty), empty, board), expected);
}

}  // namespace
