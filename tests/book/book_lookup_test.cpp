// Book lookup: the bisection for the first and last matching game in both modes, and the
// rebuilding of the ranges from the whole move text.
#include "book/book_file.h"
#include "book/book_lookup.h"
#include "book/book_types.h"
#include "engine/process_state.h"
#include "support/test_support.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Checks that a prefix of moves is found as one block of neighbouring games in a sorted table.
// Tests write a small book and load it, which files the games by length: an odd number of moves
// goes to table 0 (White), an even number to table 1 (Black). They then put moves into the shared
// game text and compare the returned indices with positions worked out by hand from the sorted
// order, not the order in the file. A result of -1 means no game matches. The last tests check the
// ranges kept in book_state, which must be read after a resync or reset.
class BookLookupTest : public EngineTest {
  protected:
    void load(const std::string& content) {
        write_text_file(BOOK_FILE_NAME, content);
        // Flushing before the capture keeps earlier buffered output out of it; the second flush
        // brings the loader's own output in, where it is dropped.
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        load_book();
        std::fflush(stdout);
        testing::internal::GetCapturedStdout();
    }

    // Sets the move text to `moves` (four or five characters each, separated by blanks).
    void set_text(const std::string& moves) {
        clear_game_text(game.move_text);
        std::size_t start = 0;
        while (start < moves.size()) {
            std::size_t end = moves.find(' ', start);
            if (end == std::string::npos) {
                end = moves.size();
            }
            // Each move takes five bytes. The zero fill leaves the fifth byte 0 unless there is a
            // promotion letter, so "e2e4" is stored as its four characters and a zero.
            char five[5] = {};
            std::memcpy(five, moves.data() + start, std::min<std::size_t>(end - start, 5));
            append_game_text(game.move_text, five);
            // After the last word this is one past the size, which ends the loop; an empty string
            // never enters it and leaves the text cleared.
            start = end + 1;
        }
    }

    // With whole = 0 only the text's last move is compared, so the games in the range must already
    // share all the moves before it.
    static int lower(int side, int first, int last, int whole = 1) {
        return find_book_bound(game.move_text, side, first, last, 0, whole);
    }
    static int upper(int side, int first, int last, int whole = 1) {
        return find_book_bound(game.move_text, side, first, last, 1, whole);
    }
};

TEST_F(BookLookupTest, ThreeGameExampleFindsTheBlockOfMatchingGames) {
    load("e2e4e7e5\ne2e4c7c5\nd2d4d7d5\n");  // black table: d2d4d7d5, e2e4c7c5, e2e4e7e5
    ASSERT_EQ(book_state.tables[1].count, 3);
    set_text("e2e4");
    EXPECT_EQ(lower(1, 0, 2), 1);
    EXPECT_EQ(upper(1, 0, 2), 2);
    set_text("d2d4");
    EXPECT_EQ(lower(1, 0, 2), 0);
    EXPECT_EQ(upper(1, 0, 2), 0);
    set_text("c2c4");
    EXPECT_EQ(lower(1, 0, 2), -1);
    EXPECT_EQ(upper(1, 0, 2), -1);
    // Last-move mode over the range of games sharing e2e4: only e7e5 is compared.
    set_text("e2e4 e7e5");
    EXPECT_EQ(lower(1, 1, 2, 0), 2);
    EXPECT_EQ(upper(1, 1, 2, 0), 2);
    set_text("e2e4 d7d5");
    // Game 0 does answer with d7d5, but after d2d4 and outside the range 1..2, so it must not be
    // found.
    EXPECT_EQ(lower(1, 1, 2, 0), -1);
}

TEST_F(BookLookupTest, EmptyTextMatchesTheWholeTable) {
    load("e2e4e7e5\ne2e4c7c5\nd2d4d7d5\ng1f3g8f6\n");
    set_text("");
    EXPECT_EQ(lower(1, 0, 3), 0);
    EXPECT_EQ(upper(1, 0, 3), 3);
}

TEST_F(BookLookupTest, OneAndTwoGameRangesNeedNoBisection) {
    load("d2d4d7d5\ne2e4c7c5\ne2e4e7e5\n");
    struct Case {
        const char* text;
        int first, last;
        int lower, upper;
    };
    const Case cases[] = {
        {"e2e4", 2, 2, 2, 2},    // one game, matching
        {"d2d4", 2, 2, -1, -1},  // one game, not matching
        {"e2e4", 1, 2, 1, 2},    // two games, both match
        {"d2d4", 0, 1, 0, 0},    // two games, only the first matches
        {"e2e4", 0, 1, 1, 1},    // two games, only the last matches
        {"g1f3", 0, 1, -1, -1},  // two games, none matches
        {"e2e4", 0, 2, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.first << ".." << c.last);
        set_text(c.text);
        EXPECT_EQ(lower(1, c.first, c.last), c.lower);
        EXPECT_EQ(upper(1, c.first, c.last), c.upper);
    }
}

TEST_F(BookLookupTest, BisectionOverALargerTable) {
    // Twenty black games: ten after d2d4, ten after e2e4; each is found as its own block.
    std::string book;
    // Listed in ascending order, so a reply's place here is its offset within its block: e7e6 is 6
    // after d2d4 and 10 + 6 = 16 after e2e4.
    const char* replies[] = {"a7a6", "b7b6", "c7c5", "c7c6", "d7d6",
                             "e7e5", "e7e6", "f7f5", "g7g6", "h7h6"};
    for (const char* first : {"d2d4", "e2e4"}) {
        for (const char* reply : replies) {
            book += std::string(first) + reply + "\n";
        }
    }
    load(book);
    ASSERT_EQ(book_state.tables[1].count, 20);
    set_text("e2e4");
    EXPECT_EQ(lower(1, 0, 19), 10);
    EXPECT_EQ(upper(1, 0, 19), 19);
    set_text("d2d4 e7e6");
    EXPECT_EQ(lower(1, 0, 19), 6);
    EXPECT_EQ(upper(1, 0, 19), 6);
    set_text("e2e4 e7e6");
    // Last-move mode starts at 10 because second moves are in order only within one block; over
    // 0..19 they would run from a7a6 to h7h6 twice.
    EXPECT_EQ(lower(1, 10, 19, 0), 16);
    EXPECT_EQ(upper(1, 10, 19, 0), 16);
}

TEST_F(BookLookupTest, GameEndingWithTheTextsLastMoveNeverMatchesALongerText) {
    load("e2e4e7e5\ne2e4e7e5g1f3b8c6\n");
    set_text("e2e4 e7e5");
    // The shorter game sorts first, as its zero bytes come before any letter.
    EXPECT_EQ(lower(1, 0, 1), 0);
    EXPECT_EQ(upper(1, 0, 1), 1);
    set_text("e2e4 e7e5 g1f3 b8c6");
    EXPECT_EQ(lower(1, 0, 1), 1);
    set_text("e2e4 e7e5 g1f3");  // longer than the first game: its zero bytes differ
    EXPECT_EQ(lower(1, 0, 0), -1);
}

TEST_F(BookLookupTest, PromotionLetterIsPartOfTheMove) {
    load("a7a8qb1b2\na7a8b\na7a8bb1b2\n");
    // Black's table holds the b promotion at 0 and the q promotion at 1; the one-move game is
    // White's.
    set_text("a7a8q");
    EXPECT_EQ(lower(1, 0, 1), 1);
    set_text("a7a8b");
    EXPECT_EQ(lower(0, 0, 0), 0);
    EXPECT_EQ(lower(1, 0, 1), 0);
    // The zero fifth byte equals neither letter, so a promotion without its letter matches
    // nothing.
    set_text("a7a8");
    EXPECT_EQ(lower(1, 0, 1), -1);
}

TEST_F(BookLookupTest, ArgumentsOutsideTheTableFindNothing) {
    load("e2e4e7e5\nd2d4d7d5\n");
    set_text("e2e4");
    EXPECT_EQ(lower(2, 0, 1), -1);
    EXPECT_EQ(lower(-1, 0, 1), -1);
    EXPECT_EQ(lower(1, -1, 1), -1);
    // The table has two games, so the highest valid last index is 1.
    EXPECT_EQ(lower(1, 0, 2), -1);
    EXPECT_EQ(lower(1, 1, 0), -1);
    EXPECT_EQ(lower(0, 0, 0), -1);  // empty white table
}

TEST_F(BookLookupTest, ResyncRebuildsBothRangesFromTheWholeText) {
    load("e2e4\ne2e4e7e5g1f3\nd2d4\ne2e4e7e5\ne2e4c7c5\nd2d4d7d5\n");
    // white: d2d4, e2e4, e2e4e7e5g1f3; black: d2d4d7d5, e2e4c7c5, e2e4e7e5
    set_text("e2e4");
    resync_book_ranges(game.move_text);
    EXPECT_EQ(book_state.ranges[0].first, 1);
    EXPECT_EQ(book_state.ranges[0].last, 2);
    EXPECT_EQ(book_state.ranges[1].first, 1);
    EXPECT_EQ(book_state.ranges[1].last, 2);
    // One move played, five bytes of text followed.
    EXPECT_EQ(book_state.ranges[0].synced_length, 5);

    set_text("e2e4 c7c5");
    resync_book_ranges(game.move_text);
    // No white game continues with c7c5, so the range becomes -1..-1 while Black's narrows to one
    // game.
    EXPECT_EQ(book_state.ranges[0].first, -1);
    EXPECT_EQ(book_state.ranges[0].last, -1);
    EXPECT_EQ(book_state.ranges[1].first, 1);
    EXPECT_EQ(book_state.ranges[1].last, 1);

    // Going back to an empty text must widen even the -1..-1 range, which narrowing from the
    // previous range could not do.
    set_text("");
    resync_book_ranges(game.move_text);
    EXPECT_EQ(book_state.ranges[0].first, 0);
    EXPECT_EQ(book_state.ranges[0].last, 2);
    EXPECT_EQ(book_state.ranges[1].first, 0);
    EXPECT_EQ(book_state.ranges[1].last, 2);
}

TEST_F(BookLookupTest, NewGameAndLoadingResetTheRangesToTheWholeTables) {
    load("e2e4\nd2d4\ne2e4e7e5\n");
    EXPECT_EQ(book_state.ranges[0].first, 0);
    EXPECT_EQ(book_state.ranges[0].last, 1);
    EXPECT_EQ(book_state.ranges[1].first, 0);
    EXPECT_EQ(book_state.ranges[1].last, 0);
    // A range that matches nothing and claims 30 bytes followed; marking it stale changes
    // synced_length, and the new game then restores 0..1 with length 0.
    book_state.ranges[0] = BookRange{-1, -1, 30};
    mark_book_ranges_stale();
    EXPECT_EQ(book_state.ranges[0].synced_length, -1);
    EXPECT_EQ(book_state.ranges[1].synced_length, -1);
    new_game();
    EXPECT_EQ(book_state.ranges[0].first, 0);
    EXPECT_EQ(book_state.ranges[0].last, 1);
    EXPECT_EQ(book_state.ranges[0].synced_length, 0);
}

}  // namespace
