// The engine's move from the book: the move played and logged, the narrowing of the range, the
// fall back to the search, the random choice by frequency, the hint, and the guards against a
// book that does not fit the game (illegal moves, ranges that did not follow the game).
#include "board/make_move.h"
#include "board/move.h"
#include "board/move_generation.h"
#include "book/book_file.h"
#include "book/book_lookup.h"
#include "book/book_types.h"
#include "book/move_choice.h"
#include "engine/process_state.h"
#include "game/engine_move.h"
#include "support/test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

class MoveChoiceTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Keep the search's fall back quick and silent.
        game.settings.level_mode  = LEVEL_DEPTH;
        game.settings.depth_limit = 2;
        game.settings.use_book    = 1;
        flags.protocol            = ProtocolMode::XBOARD;
    }

    void load(const std::string& content) {
        write_text_file(BOOK_FILE_NAME, content);
        capture([] { load_book(); });
    }

    template <typename Action> std::string capture(Action action) {
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        action();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    std::string book_move() {
        return capture([] { engine_reply(); });
    }
    std::string hint(int mode = 1) {
        return capture([mode] { engine_hint(mode); });
    }

    // The opponent's move, as the interpreter plays it.
    static void opponent(const char* text) {
        char word[8] = {};
        std::strncpy(word, text, 6);
        Move move{};
        text_to_move(word, move, game.move_text);
        make_move(game.position, move, 0);
        game.position.side_to_move ^= 1;
    }

    static std::string moves_played() {
        std::string text;
        for (int i = 0; i < game.move_text.length; i += 5) {
            if (!text.empty()) {
                text.push_back(' ');
            }
            text.append(game.move_text.text + i, 4);
            if (game.move_text.text[i + 4] != 0) {
                text.push_back(game.move_text.text[i + 4]);
            }
        }
        return text;
    }

    static std::string search_log() { return read_text_file(SEARCH_LOG_NAME); }
};

TEST_F(MoveChoiceTest, EngineOpensWithTheBookMoveAndLogsTheWholeGame) {
    flags.protocol = ProtocolMode::CONSOLE;
    load("e2e4e7e5g1f3\n");
    const std::string printed = book_move();
    EXPECT_EQ(printed.rfind("move e2e4\n", 0), 0u) << printed;
    EXPECT_NE(printed.find("P"), std::string::npos) << "the board is shown";
    EXPECT_EQ(moves_played(), "e2e4");
    EXPECT_EQ(game.position.side_to_move, 1);
    EXPECT_EQ(game.position.board[square_index(4, 3)], WHITE_PAWN);
    EXPECT_EQ(game.settings.engine_moves, 1);
    EXPECT_EQ(search_log(), "BOOKMOVE e2e4e7e5g1f3\n");
    EXPECT_EQ(book_state.out_of_book, 0);
    EXPECT_EQ(book_state.ranges[0].first, 0);
    EXPECT_EQ(book_state.ranges[0].last, 0);
}

TEST_F(MoveChoiceTest, RangeNarrowsWithEachMoveOfBothSides) {
    load("e2e4e7e5g1f3\ne2e4c7c5b1c3\nd2d4d7d5c2c4\n");
    ASSERT_EQ(book_state.ranges[0].last, 2);
    for (int game = 0; game < 20 && moves_played() != "e2e4"; ++game) {
        new_game();
        book_move();
    }
    ASSERT_EQ(moves_played(), "e2e4");
    EXPECT_EQ(book_state.ranges[0].first, 1);
    EXPECT_EQ(book_state.ranges[0].last, 2);
    opponent("c7c5");
    EXPECT_EQ(book_move(), "move b1c3\n");
    EXPECT_EQ(book_state.ranges[0].first, 1);
    EXPECT_EQ(book_state.ranges[0].last, 1);
    EXPECT_EQ(moves_played(), "e2e4 c7c5 b1c3");
    EXPECT_EQ(book_state.out_of_book, 0);
}

TEST_F(MoveChoiceTest, OpponentLeavingTheBookHandsOverToTheSearch) {
    load("e2e4e7e5g1f3\n");
    book_move();
    opponent("d7d5");
    const std::string printed = book_move();
    EXPECT_EQ(book_state.out_of_book, 1);
    EXPECT_EQ(printed.rfind("move ", 0), 0u) << printed;
    EXPECT_EQ(game.move_text.length, 15);
    EXPECT_EQ(game.position.side_to_move, 1);
    EXPECT_EQ(search_log().find("BOOKMOVE", 1), std::string::npos) << search_log();
}

TEST_F(MoveChoiceTest, EmptyBookOrNoGameForTheSideMeansSearch) {
    load("e2e4e7e5\n");  // black games only
    const std::string printed = book_move();
    EXPECT_EQ(book_state.out_of_book, 1);
    EXPECT_EQ(printed.rfind("move ", 0), 0u);
    EXPECT_EQ(search_log().find("BOOKMOVE"), std::string::npos);
}

TEST_F(MoveChoiceTest, PromotionIsPlayedAndAnnouncedWithItsLetter) {
    load("a2a4b7b5a4b5a7a6b5a6c8b7a6b7b8c6b7a8q\n");
    for (const char* move : {"a2a4", "b7b5", "a4b5", "a7a6", "b5a6", "c8b7", "a6b7", "b8c6"}) {
        opponent(move);
    }
    EXPECT_EQ(book_move(), "move b7a8q\n");
    EXPECT_EQ(game.position.board[square_index(0, 7)], WHITE_QUEEN);
    EXPECT_EQ(game.move_text.text[44], 'q');
}

TEST_F(MoveChoiceTest, BookMoveThatMatesEndsTheGame) {
    load("f2f3e7e5g2g4d8h4\n");
    opponent("f2f3");
    EXPECT_EQ(book_move(), "move e7e5\n");
    opponent("g2g4");
    EXPECT_EQ(book_move(), "move d8h4\n0-1 {Black mates}\n");
}

TEST_F(MoveChoiceTest, ChoiceFollowsTheRandomDrawAndTheNumberOfGames) {
    // e2e4 is the next move of two of the three games, so it is twice as likely as d2d4.
    load("e2e4e7e5g1f3\ne2e4c7c5g1f3\nd2d4d7d5c2c4\n");
    random_seed(random_generator, 2024);
    std::map<std::string, int> chosen;
    const int trials = 600;
    for (int trial = 0; trial < trials; ++trial) {
        new_game();
        RandomGenerator preview = random_generator;
        const int index         = random_next(preview) % 3;
        book_move();
        const std::string move = moves_played();
        EXPECT_EQ(move, index == 0 ? "d2d4" : "e2e4");
        ++chosen[move];
    }
    EXPECT_NEAR(chosen["e2e4"], 2 * trials / 3, trials / 12);
    EXPECT_NEAR(chosen["d2d4"], trials / 3, trials / 12);
}

TEST_F(MoveChoiceTest, HintListsEachBookMoveOnceInOrder) {
    flags.protocol = ProtocolMode::CONSOLE;  // the list is the console's form
    load("g1f3d7d5c2c4\ne2e4e7e5g1f3\nd2d4d7d5c2c4\ne2e4c7c5g1f3\nd2d4g8f6c2c4\n"
         "e2e4c7c5\ne2e4e7e5g1f3b8c6\ne2e4c7c5g1f3d7d6\nd2d4d7d5\n");
    EXPECT_EQ(hint(), "Hint d2d4 e2e4 g1f3\n");
    EXPECT_EQ(book_state.ranges[0].first, 0);
    EXPECT_EQ(book_state.ranges[0].last, 4);
    opponent("e2e4");
    EXPECT_EQ(hint(), "Hint c7c5 e7e5\n");
    // Both ranges follow the whole text afterwards.
    EXPECT_EQ(book_state.ranges[0].first, 2);
    EXPECT_EQ(book_state.ranges[0].last, 3);
    EXPECT_EQ(book_state.ranges[1].first, 1);
    EXPECT_EQ(book_state.ranges[1].last, 3);
    EXPECT_EQ(book_state.out_of_book, 0);
    EXPECT_EQ(game.move_text.length, 5) << "a hint plays nothing";
}

// XBoard takes one move: the one most book games continue with, the first listed of equals.
TEST_F(MoveChoiceTest, XboardHintIsTheMostFrequentBookMove) {
    load("g1f3d7d5c2c4\ne2e4e7e5g1f3\nd2d4d7d5c2c4\ne2e4c7c5g1f3\nd2d4g8f6c2c4\n"
         "e2e4c7c5\ne2e4e7e5g1f3b8c6\ne2e4c7c5g1f3d7d6\nd2d4d7d5\n");
    // White's games: d2d4 and e2e4 twice each, g1f3 once.
    EXPECT_EQ(hint(), "Hint: d2d4\n") << "of equally frequent moves the first listed";
    opponent("e2e4");
    EXPECT_EQ(hint(), "Hint: c7c5\n");
    opponent("c7c5");
    EXPECT_EQ(hint(), "Hint: g1f3\n");
    reset_process_state();
    flags.protocol         = ProtocolMode::XBOARD;
    game.settings.use_book = 1;
    load("d2d4d7d5c2c4\ne2e4e7e5g1f3\ne2e4c7c5g1f3\ne2e4e7e6d2d4\ng1f3d7d5c2c4\n");
    EXPECT_EQ(hint(), "Hint: e2e4\n");
    EXPECT_EQ(game.move_text.length, 0) << "a hint plays nothing";
}

TEST_F(MoveChoiceTest, HintOutsideTheBookComesFromTheSearch) {
    load("e2e4e7e5g1f3\n");
    opponent("d2d4");
    const std::string printed = hint(2);
    EXPECT_EQ(printed.rfind("Hint: ", 0), 0u) << printed;
    EXPECT_EQ(printed.find(' ', 6), std::string::npos) << "one move under XBoard: " << printed;
    EXPECT_EQ(book_state.out_of_book, 1);
    EXPECT_EQ(game.move_text.length, 5);
}

// A book move that the position does not allow is never played: the search moves instead.
TEST_F(MoveChoiceTest, IllegalBookMoveIsNotPlayed) {
    const char* books[] = {"e2e5", "e1g1", "e7e8q", "b1d2", "e2e4q"};
    for (const char* book : books) {
        SCOPED_TRACE(book);
        reset_process_state();
        game.settings.level_mode  = LEVEL_DEPTH;
        game.settings.depth_limit = 1;
        game.settings.use_book    = 1;
        flags.protocol            = ProtocolMode::XBOARD;
        load(std::string(book) + "\n");
        const std::string printed = book_move();
        EXPECT_EQ(book_state.out_of_book, 1);
        EXPECT_EQ(printed.find(std::string("move ") + book), std::string::npos) << printed;
        EXPECT_EQ(printed.rfind("move ", 0), 0u) << printed;
        EXPECT_EQ(game.move_text.length, 5);
        EXPECT_EQ(search_log().find("BOOKMOVE"), std::string::npos);
    }
}

TEST_F(MoveChoiceTest, DamagedMoveLaterInTheGameIsNotPlayed) {
    load("e2e4e7e5e1e2e8e7f1f3\n");  // the bishop on f1 cannot go to f3
    EXPECT_EQ(book_move(), "move e2e4\n");
    opponent("e7e5");
    EXPECT_EQ(book_move(), "move e1e2\n");
    opponent("e8e7");
    const std::string printed = book_move();
    EXPECT_EQ(book_state.out_of_book, 1);
    EXPECT_NE(printed, "move f1f3\n");
    EXPECT_EQ(moves_played().substr(0, 19), "e2e4 e7e5 e1e2 e8e7");
    EXPECT_EQ(moves_played().find("f1f3"), std::string::npos);
}

// A book of garbage with move-shaped words among it: the engine only ever plays legal moves,
// from the book or from the search, and the hint reads nothing outside the book.
TEST_F(MoveChoiceTest, GarbageBookNeverLeadsToAnIllegalMove) {
    std::string garbage;
    uint32_t state = 99;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        garbage.push_back(static_cast<char>(state >> 24));
        if (i % 50 == 0) {
            garbage += "\ne2e4e7e5g1f3b8c6";
        }
    }
    game.settings.depth_limit = 1;
    load(garbage);
    for (int ply = 0; ply < 8 && game.position.game_over == 0; ++ply) {
        hint();
        MoveList legal;
        generate_moves(game.position, legal, -1, 0, 0, 0);
        const Position before = game.position;
        const int length      = game.move_text.length;
        book_move();
        ASSERT_EQ(game.move_text.length, length + 5);
        char played[6] = {};
        std::memcpy(played, game.move_text.text + length, 5);
        Move move{};
        GameMoveText scratch;
        clear_game_text(scratch);
        text_to_move(played, move, scratch);
        const bool found = std::any_of(legal.moves, legal.moves + legal.count,
                                       [&](const Move& m) { return same_move(m, move); });
        EXPECT_TRUE(found) << "ply " << ply << ": " << played;
        EXPECT_NE(std::memcmp(before.board, game.position.board, 64), 0);
    }
}

// The engine moves for White, then for Black, then for White again: White's range last
// followed the game three plies ago and is rebuilt from the whole text before use.
TEST_F(MoveChoiceTest, EngineMovingForTheOtherColourRebuildsTheRange) {
    load("e2e4c7c5g1f3b8c6d2d4\n"
         "e2e4e7e5g1f3b8c6f1b5\n"
         "e2e4e7e5g1f3g8f6b1c3\n"
         "e2e4e7e5g1f3b8c6\n");
    EXPECT_EQ(book_move().substr(0, 10), "move e2e4\n");  // White, from the book
    EXPECT_EQ(book_move(), "move e7e5\n");                // "go": Black, from the book
    opponent("g1f3");
    EXPECT_EQ(book_move(), "move b8c6\n");  // Black again, answering
    EXPECT_EQ(book_move(), "move f1b5\n");  // "go": White, whose range is out of step
    EXPECT_EQ(book_state.out_of_book, 0);
    EXPECT_EQ(book_state.ranges[0].first, 1);
    EXPECT_EQ(book_state.ranges[0].last, 1);
}

// The book built in the middle of a game: its ranges are the whole tables while the move text
// already holds moves, so they are rebuilt before the first book move.
TEST_F(MoveChoiceTest, BookBuiltInMidGameIsSynchronisedFirst) {
    for (const char* move : {"e2e4", "e7e5", "g1f3", "b8c6"}) {
        opponent(move);
    }
    // Every game has b8c6 as its fourth move, but only the second one is this game.
    load("d2d4d7d5c2c4b8c6c4d5\n"
         "e2e4e7e5g1f3b8c6f1b5\n"
         "g1f3g8f6c2c4b8c6d2d4\n");
    // A draw that would pick the first game of the whole table.
    uint32_t seed = 1;
    for (;; ++seed) {
        RandomGenerator preview{seed};
        if (random_next(preview) % 3 == 0) {
            break;
        }
    }
    random_seed(random_generator, seed);
    EXPECT_EQ(book_move(), "move f1b5\n");
    EXPECT_EQ(book_state.out_of_book, 0);
}

TEST_F(MoveChoiceTest, MarkedStaleRangesAreRebuilt) {
    load("e2e4c7c5g1f3b8c6d2d4\n"
         "e2e4e7e5g1f3b8c6f1b5\n"
         "e2e4e7e5g1f3g8f6b1c3\n");
    for (const char* move : {"e2e4", "e7e5", "g1f3", "g8f6"}) {
        opponent(move);
    }
    book_state.ranges[0] = BookRange{0, 0, 15};  // claims to follow the game, but does not
    mark_book_ranges_stale();
    EXPECT_EQ(book_move(), "move b1c3\n");
}

TEST_F(MoveChoiceTest, ForcedMovesAreFollowedAfterForce) {
    load("e2e4e7e5g1f3b8c6f1b5\ne2e4e7e5g1f3g8f6b1c3\n");
    book_state.stale  = 1;
    book_state.forced = 1;
    for (const char* move : {"e2e4", "e7e5", "g1f3", "g8f6"}) {
        opponent(move);
    }
    book_state.forced = 0;  // "go"
    EXPECT_EQ(book_move(), "move b1c3\n");
    EXPECT_EQ(book_state.stale, 0);
}

}  // namespace
