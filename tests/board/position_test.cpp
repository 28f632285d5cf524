// The position record: the initial position, a new game with the state around it, the start
// of the history, copies, the consistency check and the key table.
#include "board/make_move.h"
#include "board/position.h"
#include "engine/process_state.h"
#include "game/undo_history.h"
#include "support/test_support.h"

#include <cstring>
#include <gtest/gtest.h>
#include <new>

namespace {

// Runs the board code on the shared game or on copies of it and compares the resulting fields,
// counts and raw bytes with worked values. Two of the tests first plant wrong values in the global
// state, so that a reset which skips a field shows up. Others copy game.position without calling
// new_game, and so need the fixture to hand it over already at the start position. The key table
// test stands apart, with its own generator and no fixture.
class PositionTest : public EngineTest {};

TEST_F(PositionTest, NewGameSetsTheInitialPosition) {
    // Square 20 is e3, inside the ranks that must come out EMPTY, so a new game that only wrote
    // the pieces would leave this queen behind and fail below.
    game.position.board[20]     = WHITE_QUEEN;
    game.position.game_over     = 1;
    game.position.history_count = 40;
    new_game();
    const uint8_t first[8] = {18, 19, 20, 21, 22, 20, 19, 18};
    for (int file = 0; file < 8; ++file) {
        EXPECT_EQ(game.position.board[file], first[file]);
        EXPECT_EQ(game.position.board[8 + file], WHITE_PAWN);
        for (int rank = 2; rank < 6; ++rank) {
            EXPECT_EQ(game.position.board[square_index(file, rank)], EMPTY);
        }
        EXPECT_EQ(game.position.board[48 + file], BLACK_PAWN);
        EXPECT_EQ(game.position.board[56 + file], first[file] + 16);
    }
    // The king adds nothing: 8 pawns, 2 rooks at 5, 2 knights and 2 bishops at 3 and a queen at 9
    // give 8 + 10 + 12 + 9 = 39.
    EXPECT_EQ(game.position.white_material, 39);
    EXPECT_EQ(game.position.black_material, 39);
    EXPECT_EQ(game.position.white_pawns, 8);
    EXPECT_EQ(game.position.black_pawns, 8);
    EXPECT_EQ(game.position.white_king_file, 4);
    EXPECT_EQ(game.position.white_king_rank, 0);
    EXPECT_EQ(game.position.black_king_file, 4);
    EXPECT_EQ(game.position.black_king_rank, 7);
    EXPECT_EQ(game.position.white_castle_right + game.position.white_castle_left +
                  game.position.black_castle_right + game.position.black_castle_left,
              4);
    EXPECT_EQ(game.position.en_passant_file, -1);
    EXPECT_EQ(game.position.side_to_move, 0);
    EXPECT_EQ(game.position.game_over, 0);
    EXPECT_EQ(game.position.history_count, 1);  // the initial position itself
    EXPECT_EQ(game.position.fifty_move_counter, 0);
    EXPECT_TRUE(position_is_consistent(game.position));
}

// A position made on the stack holds no leftovers of earlier use of that memory.
TEST_F(PositionTest, DefaultConstructedPositionIsAllZero) {
    alignas(Position) unsigned char storage[sizeof(Position)];
    std::memset(storage, 0xA5, sizeof storage);
    // There are no parentheses after the type on purpose: with them the language itself could zero
    // the storage, and the test would no longer show that Position clears its own members over the
    // 0xA5 fill.
    const Position* pos = new (storage) Position;
    const auto* bytes   = reinterpret_cast<const unsigned char*>(pos);
    // Goes over the raw bytes, so padding between members counts too, not just the named fields.
    for (std::size_t i = 0; i < sizeof(Position); ++i) {
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
    // The object lives in a plain array through placement new, so its destructor has to be called
    // by hand.
    pos->~Position();
}

TEST_F(PositionTest, NewGameResetsTheStateAroundTheGame) {
    game.settings.engine_moves = 12;
    game.settings.time_used    = 3400;
    game.settings.last_depth   = 7;
    game.settings.emotion      = 2;
    game.settings.depth_limit  = 9;
    push_undo(game.settings);
    push_undo(game.settings);
    book_state.out_of_book     = 1;
    book_state.stale           = 1;
    book_state.forced          = 1;
    // Only the counts are planted, and the ranges expected below follow from them: last is count -
    // 1, so 5 games give 0 to 4 and 3 games end at 2.
    book_state.tables[0].count = 5;
    book_state.tables[1].count = 3;
    book_state.ranges[0]       = BookRange{2, 2, 10};
    game.move_text.length      = 10;
    game.move_text.text[3]     = 'x';
    // Offset 700 lies far beyond the length of 10, so clearing just the used part of the text
    // would not be enough.
    game.move_text.text[700]   = 'y';

    new_game();
    EXPECT_EQ(game.settings.engine_moves, 0);
    EXPECT_EQ(game.settings.time_used, 0);
    EXPECT_EQ(game.settings.last_depth, 0);
    EXPECT_EQ(game.settings.emotion, 2);  // kept: emotion_random is off
    EXPECT_EQ(game.settings.depth_limit, 9);
    EXPECT_EQ(game.undo.count, 0);
    EXPECT_EQ(game.undo.head, 0);
    EXPECT_EQ(book_state.out_of_book, 0);
    EXPECT_EQ(book_state.stale, 0);
    EXPECT_EQ(book_state.forced, 0);
    EXPECT_EQ(book_state.ranges[0].first, 0);
    EXPECT_EQ(book_state.ranges[0].last, 4);
    EXPECT_EQ(book_state.ranges[1].last, 2);
    EXPECT_EQ(game.move_text.length, 0);
    for (int i = 0; i < GAME_TEXT_SIZE; ++i) {
        // The cast matters where char is signed: the byte 0xFF would then read as -1 and not equal
        // 255.
        ASSERT_EQ(static_cast<unsigned char>(game.move_text.text[i]), 0xFF) << i;
    }
}

TEST_F(PositionTest, NewGameDrawsTheEmotionWhenAskedTo) {
    flags.emotion_random = 1;
    // The exact value below holds only if the emotion is the first number new_game takes from this
    // generator. Another draw placed before it would change the result.
    random_seed(random_generator, 1);
    new_game();
    EXPECT_EQ(game.settings.emotion, 41 % 4);  // the first draw from state 1 is 41
    for (int i = 0; i < 20; ++i) {
        new_game();
        EXPECT_GE(game.settings.emotion, 0);
        EXPECT_LE(game.settings.emotion, 3);
    }
}

TEST_F(PositionTest, StartHistoryRecordsTheFirstPosition) {
    new_game();
    EXPECT_EQ(game.position.history_count, 1);
    // White is to move, so the entry for the initial position is stored as if black (1) had just
    // moved.
    EXPECT_EQ(game.position.history[0].moved_side, 1);
    EXPECT_EQ(game.position.history[0].occurrences, 1);
    EXPECT_EQ(game.position.history[0].en_passant_file, -1);
    EXPECT_EQ(std::memcmp(game.position.history[0].board, game.position.board, 64), 0);
    EXPECT_EQ(game.position.fifty_move_counter, 0);
    EXPECT_EQ(game.position.side_to_move, 0);
}

TEST_F(PositionTest, CopiesAreIndependent) {
    Position copy = game.position;
    // This is e2 to e4 as file and rank pairs counted from 0: (4, 1) to (4, 3).
    Move move{4, 1, 4, 3, NO_PROMOTION, 0, 0, 0};
    make_move(copy, move, 0);
    EXPECT_EQ(game.position.board[square_index(4, 1)], WHITE_PAWN);
    EXPECT_EQ(game.position.en_passant_file, -1);
    EXPECT_EQ(copy.board[square_index(4, 3)], WHITE_PAWN);

    Position assigned;
    assigned                        = copy;
    // Changing one entry after the assignment shows that the history is held by value and not
    // shared between the two records.
    assigned.history[0].occurrences = 2;
    EXPECT_EQ(copy.history[0].occurrences, 1);
    EXPECT_EQ(std::memcmp(assigned.board, copy.board, 64), 0);
    EXPECT_EQ(assigned.history_count, copy.history_count);
    // Compares only the bytes laid out before occurrences, which was just made to differ.
    // Reordering the members of HistoryEntry changes what this covers.
    EXPECT_EQ(
        std::memcmp(&assigned.history[0], &copy.history[0], offsetof(HistoryEntry, occurrences)),
        0);
}

TEST_F(PositionTest, ConsistencyCheckSpotsBrokenCounts) {
    Position pos = game.position;
    EXPECT_TRUE(position_is_consistent(pos));
    pos.white_material = 38;
    EXPECT_FALSE(position_is_consistent(pos));
    // Each case starts from a fresh copy, so just one field is wrong at a time and no earlier
    // damage can cause the rejection.
    pos                 = game.position;
    pos.black_king_file = 3;
    EXPECT_FALSE(position_is_consistent(pos));
    pos               = game.position;
    pos.history_count = 101;
    EXPECT_FALSE(position_is_consistent(pos));
    pos          = game.position;
    pos.board[4] = EMPTY;  // no white king at all: a set-up the check leaves alone
    EXPECT_TRUE(position_is_consistent(pos));
}

// White keeps 39 because moving the king changes no material, while black gets 39 + 9 = 48 as a
// queen takes the place of a king worth nothing. With no black king to find, its old file and rank
// stay, and the consistency check accepts that.
TEST_F(PositionTest, RecountTakesCountsAndKingsFromTheBoard) {
    Position pos       = game.position;
    pos.white_material = 0;
    pos.black_pawns    = 0;
    pos.board[4]       = EMPTY;
    pos.board[20]      = WHITE_KING;   // e3
    pos.board[60]      = BLACK_QUEEN;  // e8: the black king is gone, its field kept
    recount_from_board(pos);
    EXPECT_EQ(pos.white_material, 39);
    EXPECT_EQ(pos.black_material, 48);
    EXPECT_EQ(pos.black_pawns, 8);
    EXPECT_EQ(pos.white_king_file, 4);
    EXPECT_EQ(pos.white_king_rank, 2);
    EXPECT_EQ(pos.black_king_file, 4);
    EXPECT_EQ(pos.black_king_rank, 7);
    EXPECT_TRUE(position_is_consistent(pos));
}

TEST(KeyTableTest, FilledFromTheFirstDraws) {
    RandomGenerator rng{1};
    const int draws[] = {41, 18467, 6334, 26500, 19169, 15724};
    for (const int draw : draws) {
        EXPECT_EQ(random_next(rng), draw);
    }
    KeyTable table;
    // The six draws above have moved the generator on, so it must be seeded again for the table to
    // start from 41.
    random_seed(rng, 1);
    fill_key_table(table, rng);
    // Each of these keys equals three draws packed 15 bits apart and cut to 32 bits. For the
    // first, 41 keeps only its low two bits (1), giving 1 * 2^30 + 18467 * 2^15 + 6334 =
    // 1678874814. The second uses the next three draws: 26500 adds 0, and 19169 * 2^15 + 15724 =
    // 628145516.
    EXPECT_EQ(table.keys[0], 1678874814u);
    EXPECT_EQ(table.keys[1], 628145516u);
    for (int colour = 0; colour < 2; ++colour) {
        for (int square = 0; square < 64; ++square) {
            EXPECT_EQ(table.keys[key_index(colour, 7, square)], 0u);
            // A random key could be zero by chance; the fixed seed makes this check repeatable.
            EXPECT_NE(table.keys[key_index(colour, 6, square)], 0u);
        }
    }
    KeyTable again;
    random_seed(rng, 1);
    fill_key_table(again, rng);
    EXPECT_EQ(std::memcmp(table.keys, again.keys, sizeof table.keys), 0);
}

}  // namespace
