// The masters' import: every book move lands in the search table in the entry of the position
// before it, with depth 255; the counts printed; damaged games skipped.
#include "board/make_move.h"
#include "board/move.h"
#include "book/book_import.h"
#include "book/book_types.h"
#include "engine/process_state.h"
#include "support/test_support.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// A game to a white promotion on a8 (the pawn takes the rook): 1. a4 b5 2. axb5 a6 3. bxa6 Bb7
// 4. axb7 Nc6 5. bxa8.
constexpr const char* TO_PROMOTION = "a2a4b7b5a4b5a7a6b5a6c8b7a6b7b8c6b7a8";

class BookImportTest : public EngineTest {
  protected:
    std::string import(const std::string& content) {
        write_text_file(BOOK_FILE_NAME, content);
        return import_existing();
    }
    std::string import_existing() {
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        import_masters_book(nullptr);
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    // The table entry of the position reached by `moves` (coordinate words run together, a
    // promotion with its letter).
    static const Move& entry_after(const std::string& moves) {
        Position pos;
        set_initial_position(pos);
        GameMoveText text;
        clear_game_text(text);
        for (std::size_t i = 0; i + 4 <= moves.size();) {
            char word[6] = {};
            std::memcpy(word, moves.data() + i, 4);
            i += 4;
            if (i < moves.size() && std::strchr("qrbn", moves[i]) != nullptr &&
                !(i + 1 < moves.size() && std::isdigit(static_cast<unsigned char>(moves[i + 1])))) {
                word[4] = moves[i++];
            }
            Move move{};
            text_to_move(word, move, text);
            make_move(pos, move, 1);
            pos.side_to_move ^= 1;
        }
        return hash_table.entries[position_key(pos.board) % hash_table.entry_count];
    }

    static std::string move_of(const Move& entry) {
        char text[6] = {};
        move_to_text(entry, text);
        return text;
    }
};

TEST_F(BookImportTest, StoresEachMoveInTheEntryOfThePositionBeforeIt) {
    EXPECT_EQ(import("e2e4e7e5\n"), "2 situations (2 in hashtables)\n");
    const Move& first = entry_after("");
    EXPECT_EQ(move_of(first), "e2e4");
    EXPECT_EQ(first.depth, 255);
    EXPECT_EQ(first.promotion, -1);
    EXPECT_EQ(first.score, 0);
    const Move& second = entry_after("e2e4");
    EXPECT_EQ(move_of(second), "e7e5");
    EXPECT_EQ(second.depth, 255);
}

TEST_F(BookImportTest, EndsWithAFreshGame) {
    import("e2e4e7e5\nd2d4\n");
    Position initial;
    set_initial_position(initial);
    EXPECT_EQ(std::memcmp(game.position.board, initial.board, sizeof initial.board), 0);
    EXPECT_EQ(game.position.side_to_move, 0);
    EXPECT_EQ(game.position.history_count, 1);
    EXPECT_EQ(game.move_text.length, 0);
    EXPECT_EQ(static_cast<uint8_t>(game.move_text.text[0]), 0xFF);
}

TEST_F(BookImportTest, PromotionLetterInEitherCase) {
    struct Case {
        const char* letter;
        int promotion;
    };
    const Case cases[] = {{"q", QUEEN},  {"Q", QUEEN},  {"n", KNIGHT},
                          {"B", BISHOP}, {"b", BISHOP}, {"r", ROOK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        reset_process_state();
        EXPECT_EQ(import(std::string(TO_PROMOTION) + c.letter + "\n"),
                  "9 situations (9 in hashtables)\n");
        const Move& entry = entry_after(std::string(TO_PROMOTION).substr(0, 32));
        EXPECT_EQ(move_of(entry).substr(0, 4), "b7a8");
        EXPECT_EQ(entry.promotion, c.promotion);
    }
}

// The entry of every position is the one its own key names, also after the moves that change
// four squares (castling, en passant) or the piece (promotion).
TEST_F(BookImportTest, EntriesFollowCastlingEnPassantAndPromotion) {
    // 1. e4 Nf6 2. e5 d5 3. exd6 (en passant) exd6 4. Nf3 Be7 5. Be2 O-O 6. O-O Nc6
    const std::string game = "e2e4g8f6e4e5d7d5e5d6e7d6g1f3f8e7f1e2e8g8e1g1b8c6";
    import(std::string(TO_PROMOTION) + "qg8f6\n" + game + "\n");
    for (std::size_t moves = 0; moves < game.size() / 4; ++moves) {
        SCOPED_TRACE(moves);
        EXPECT_EQ(move_of(entry_after(game.substr(0, 4 * moves))), game.substr(4 * moves, 4));
    }
    EXPECT_EQ(move_of(entry_after(std::string(TO_PROMOTION) + "q")), "g8f6");
}

TEST_F(BookImportTest, LineBreaksOfEitherKindAndEmptyLines) {
    const std::string plain = import("e2e4e7e5\n\n\nd2d4d7d5\n");
    const Move first        = entry_after("");
    reset_process_state();
    EXPECT_EQ(import("e2e4e7e5\r\n\r\n\r\nd2d4d7d5\r\n"), plain);
    EXPECT_EQ(plain, "4 situations (3 in hashtables)\n");
    // Both games start from the initial position: the later one's move replaces the earlier.
    EXPECT_EQ(move_of(first), "d2d4");
    EXPECT_EQ(move_of(entry_after("")), "d2d4");
    EXPECT_EQ(move_of(entry_after("d2d4")), "d7d5");
}

TEST_F(BookImportTest, DeeperEntriesStayAndShallowerOnesAreReplaced) {
    Move& deep  = const_cast<Move&>(entry_after(""));
    deep        = Move{6, 0, 5, 2, -1, 0, 256, 0};  // g1f3 stored deeper than the book
    Move& equal = const_cast<Move&>(entry_after("e2e4"));
    equal       = Move{6, 7, 5, 5, -1, 0, 255, 0};  // g8f6 at the book's own depth
    import("e2e4e7e5\n");
    EXPECT_EQ(move_of(entry_after("")), "g1f3");
    EXPECT_EQ(move_of(entry_after("e2e4")), "e7e5");
}

TEST_F(BookImportTest, EarlierSearchEntriesCountAsInUse) {
    hash_table.entries[12345] = Move{0, 0, 0, 1, -1, 0, 3, 0};
    EXPECT_EQ(import("e2e4\n"), "1 situations (2 in hashtables)\n");
}

// Where every new game draws a new emotion, the import advances the generator as a new game
// per replayed game would: once at its start and once after each game (the session's new
// game after the import takes one more).
TEST_F(BookImportTest, NewGamePerGameDrawsTheRandomEmotion) {
    write_text_file(BOOK_FILE_NAME, "e2e4e7e5\nd2d4\n\n\ng1f3\n");
    RandomGenerator drawn    = random_generator;
    RandomGenerator expected = random_generator;
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(import_masters_book(&drawn));
    const std::string printed = testing::internal::GetCapturedStdout();
    for (int draw = 0; draw < 4; ++draw) {
        random_next(expected);
    }
    EXPECT_EQ(drawn.state, expected.state);
    EXPECT_EQ(printed, "4 situations (2 in hashtables)\n");
    // Without it, the generator is left alone.
    expected = random_generator;
    import("e2e4e7e5\nd2d4\n");
    EXPECT_EQ(random_generator.state, expected.state);
}

TEST_F(BookImportTest, TableWithoutEntriesStillCountsSituations) {
    release_hash_table(hash_table);
    EXPECT_EQ(import("e2e4e7e5\nd2d4\n"), "3 situations (0 in hashtables)\n");
}

TEST_F(BookImportTest, RunningTwiceGivesTheSameSituations) {
    write_text_file(BOOK_FILE_NAME, "e2e4e7e5g1f3\nd2d4d7d5\n");
    const std::string first = import_existing();
    allocate_hash_table(hash_table, DEFAULT_HASH_ENTRIES);
    EXPECT_EQ(import_existing(), first);
}

TEST_F(BookImportTest, MissingFileDoesNothing) {
    char word[] = "e2e4";
    Move move{};
    text_to_move(word, move, game.move_text);
    make_move(game.position, move, 0);
    EXPECT_EQ(import_existing(), "");
    EXPECT_EQ(game.move_text.length, 5);
    EXPECT_EQ(game.position.board[square_index(4, 3)], WHITE_PAWN);
}

// Four characters that do not name two squares end the replay of their game; the next line
// starts a new game from the initial position.
TEST_F(BookImportTest, DamagedGameIsSkippedToTheNextLine) {
    struct Case {
        const char* book;
        const char* printed;
    };
    const Case cases[] = {
        {"e2e4z9z9e7e5\nd2d4d7d5\n", "3 situations (2 in hashtables)\n"},
        {"e2e4e7e\nd2d4d7d5\n", "3 situations (2 in hashtables)\n"},  // break inside a move
        {"e2e4 e7e5\nd2d4\n", "2 situations (1 in hashtables)\n"},    // blank inside a line
        {"\nd2d4\n", "1 situations (1 in hashtables)\n"},
        {"e2e4i2i4\nd2d4\n", "2 situations (1 in hashtables)\n"},  // file i
        {"e0e4\nd2d4\n", "1 situations (1 in hashtables)\n"},      // rank 0
        {"e2e4e7e5", "2 situations (2 in hashtables)\n"},          // no final line break
        {"e2e4\x00\x01\x02\nd2d4", "2 situations (1 in hashtables)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.book << '"');
        reset_process_state();
        EXPECT_EQ(import(std::string(c.book, std::strlen(c.book) + (c.book[4] == 0 ? 8 : 0))),
                  c.printed);
        // The line after the damage starts from the initial position.
        if (std::strstr(c.book, "d2d4") != nullptr) {
            EXPECT_EQ(move_of(entry_after("")), "d2d4");
        }
    }
}

TEST_F(BookImportTest, PawnReachingTheLastRankWithoutALetterEndsItsGame) {
    EXPECT_EQ(import(std::string(TO_PROMOTION) + "\nd2d4\n" + TO_PROMOTION + "kg8f6\nd2d4\n"),
              "18 situations (8 in hashtables)\n");
    Position initial;
    set_initial_position(initial);
    EXPECT_EQ(move_of(entry_after("")), "d2d4");
}

TEST_F(BookImportTest, BinaryGarbageNeverLeavesTheBoard) {
    std::string garbage;
    uint32_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245u + 12345u;
        garbage.push_back(static_cast<char>(state >> 24));
    }
    // Sprinkle move-shaped words among the garbage.
    for (std::size_t i = 0; i < garbage.size(); i += 97) {
        garbage.replace(i, 4, (i / 97) % 2 ? "e7e5" : "\ne2e");
    }
    const std::string printed = import(garbage);
    EXPECT_NE(printed.find(" situations ("), std::string::npos);
    for (uint32_t i = 0; i < hash_table.entry_count; ++i) {
        const Move& entry = hash_table.entries[i];
        if (entry.from_file < 0) {
            continue;
        }
        ASSERT_TRUE(on_board(entry.from_file, entry.from_rank)) << i;
        ASSERT_TRUE(on_board(entry.to_file, entry.to_rank)) << i;
        ASSERT_TRUE(entry.promotion == -1 || (entry.promotion >= ROOK && entry.promotion <= QUEEN));
    }
}

}  // namespace
