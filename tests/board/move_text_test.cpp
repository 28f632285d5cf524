// Moves as coordinate text, in both directions, and the game's move text.
#include "board/move.h"
#include "board/position.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The word in a heap block of exactly its size, so that the sanitizer build catches any read
// or write past its terminator.
std::unique_ptr<char[]> exact_word(const char* text) {
    // The terminator is counted, so the empty word still owns one byte. A writable copy is needed
    // because the functions under test change the word in place.
    const std::size_t size = std::strlen(text) + 1;
    std::unique_ptr<char[]> word(new char[size]);
    std::memcpy(word.get(), text, size);
    return word;
}

// Starts from the cleared state, length 0 and every byte 0xFF, so that a byte written beyond an
// append stands out.
std::unique_ptr<GameMoveText> empty_text() {
    auto text = std::make_unique<GameMoveText>();
    clear_game_text(*text);
    return text;
}

TEST(MoveTextTest, RecognisesMoveWords) {
    struct Case {
        const char* word;
        int is_move;
        const char* after;  // the word after the call
    };
    // The word may come back changed even when it is refused. In these rows the capitals appear
    // once the second and fourth characters are digits from 1 to 8, and only then do the letters
    // decide: 12e4 becomes 12E4 and still gives 0. At most five characters are raised, and letters
    // past h are accepted, as i2i4 shows.
    const Case cases[] = {
        {"e2e4", 1, "E2E4"}, {"E2E4", 1, "E2E4"},       {"e7e8q", 1, "E7E8Q"}, {"i2i4", 1, "I2I4"},
        {"z1z2", 1, "Z1Z2"}, {"e2e4xyz", 1, "E2E4Xyz"}, {"e9e4", 0, "e9e4"},   {"e2e", 0, "e2e"},
        {"2e4e", 0, "2e4e"}, {"quit", 0, "quit"},       {"e2x4", 1, "E2X4"},   {"12e4", 0, "12E4"},
        {"e2ex", 0, "e2ex"}, {"e212", 0, "E212"},       {"e0e4", 0, "e0e4"},   {"", 0, ""},
        {"e", 0, "e"},       {"e2", 0, "e2"},           {"?2!4", 0, "?2!4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        auto word = exact_word(c.word);
        EXPECT_EQ(is_move_word(word.get()), c.is_move);
        EXPECT_STREQ(word.get(), c.after);
    }
}

TEST(MoveTextTest, ConvertsWordsToMovesAndAppendsFiveBytes) {
    struct Case {
        const char* word;
        int8_t from_file, from_rank, to_file, to_rank, promotion;
        const char* after;
        char fifth;
    };
    // Squares become zero-based numbers without a range check, so the i in i2i4 gives file 8, one
    // past the h-file's 7. An unknown fifth letter such as k yields no promotion but is still
    // stored in the move text.
    const Case cases[] = {
        {"e2e4", 4, 1, 4, 3, NO_PROMOTION, "e2e4", '\0'},
        {"E2E4", 4, 1, 4, 3, NO_PROMOTION, "e2e4", '\0'},
        {"e7e8q", 4, 6, 4, 7, QUEEN, "e7e8q", 'q'},
        {"e7e8Q", 4, 6, 4, 7, QUEEN, "e7e8q", 'q'},
        {"a2a1n", 0, 1, 0, 0, KNIGHT, "a2a1n", 'n'},
        {"h7h8R", 7, 6, 7, 7, ROOK, "h7h8r", 'r'},
        {"b2b1b", 1, 1, 1, 0, BISHOP, "b2b1b", 'b'},
        {"e7e8k", 4, 6, 4, 7, NO_PROMOTION, "e7e8k", 'k'},
        {"i2i4", 8, 1, 8, 3, NO_PROMOTION, "i2i4", '\0'},
        {"e7e8qUEEN", 4, 6, 4, 7, QUEEN, "e7e8qUEEN", 'q'},  // only five characters count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        auto text = empty_text();
        auto word = exact_word(c.word);
        Move move{};
        // A leftover score shows that the conversion resets it.
        move.score = 99;
        EXPECT_EQ(text_to_move(word.get(), move, *text), 0);
        EXPECT_EQ(move.from_file, c.from_file);
        EXPECT_EQ(move.from_rank, c.from_rank);
        EXPECT_EQ(move.to_file, c.to_file);
        EXPECT_EQ(move.to_rank, c.to_rank);
        EXPECT_EQ(move.promotion, c.promotion);
        EXPECT_EQ(move.score, 0);
        EXPECT_STREQ(word.get(), c.after);
        // Each move takes five bytes whatever its length; a move without a fifth letter is padded
        // with a zero byte.
        ASSERT_EQ(text->length, 5);
        EXPECT_EQ(std::string(text->text, 4), std::string(c.after, 4));
        EXPECT_EQ(text->text[4], c.fifth);
        // The byte after the entry must be untouched. The cast matters because a signed char
        // holding 0xFF would compare as -1.
        EXPECT_EQ(static_cast<unsigned char>(text->text[5]), 0xFF);
    }
}

TEST(MoveTextTest, ShortWordsAreNeverReadPastTheirEnd) {
    for (const char* text : {"", "e", "e2", "e2e", "E", "9"}) {
        SCOPED_TRACE(text);
        auto moves = empty_text();
        auto word  = exact_word(text);
        Move move{};
        // Even a word too short to name two squares returns 0 and takes its five bytes, so callers
        // must check the word first. Squares are not compared here.
        EXPECT_EQ(text_to_move(word.get(), move, *moves), 0);
        EXPECT_EQ(move.promotion, NO_PROMOTION);
        EXPECT_EQ(moves->length, 5);
    }
}

TEST(MoveTextTest, MovesToText) {
    // The same buffer serves each call, so each one has to write its own terminator after the
    // fourth or fifth character.
    char out[6];
    Move move{4, 1, 4, 3, NO_PROMOTION, 0, 0, 0};
    move_to_text(move, out);
    EXPECT_STREQ(out, "e2e4");
    EXPECT_EQ(out[4], '\0');
    const struct {
        int8_t promotion;
        const char* text;
    } promotions[] = {{ROOK, "a7a8r"}, {KNIGHT, "a7a8n"}, {BISHOP, "a7a8b"}, {QUEEN, "a7a8q"}};
    for (const auto& p : promotions) {
        Move promote{0, 6, 0, 7, p.promotion, 0, 0, 0};
        move_to_text(promote, out);
        EXPECT_STREQ(out, p.text);
    }
}

TEST(MoveTextTest, UndoShortensTheMoveText) {
    auto text = empty_text();
    Move move{};
    for (const char* w : {"e2e4", "e7e5", "g1f3"}) {
        auto word = exact_word(w);
        text_to_move(word.get(), move, *text);
    }
    shorten_game_text(*text, 1);
    // Three moves fill 15 bytes; taking back one leaves 10.
    EXPECT_EQ(text->length, 10);
    // The entries contain zero bytes, so a string comparison would stop after e2e4; memcmp looks
    // at all ten bytes.
    EXPECT_EQ(std::memcmp(text->text, "e2e4\0e7e5\0", 10), 0);
    // Asking for more moves than the two that remain stops at zero, and a negative count must not
    // lengthen the text.
    shorten_game_text(*text, 5);
    EXPECT_EQ(text->length, 0);
    shorten_game_text(*text, -3);
    EXPECT_EQ(text->length, 0);
}

TEST(MoveTextTest, FullMoveTextRefusesTheAppend) {
    auto text    = empty_text();
    // Setting the length directly leaves room for exactly one entry without filling the buffer
    // first.
    text->length = GAME_TEXT_SIZE - 5;
    EXPECT_EQ(append_game_text(*text, "e2e4"), 0);  // the last five bytes fit exactly
    EXPECT_EQ(text->length, GAME_TEXT_SIZE);
    EXPECT_EQ(append_game_text(*text, "e7e5"), -1);
    EXPECT_EQ(text->length, GAME_TEXT_SIZE);

    auto word = exact_word("d2d4");
    Move move{};
    // The refused append is passed on as the result, although the move itself has been filled in.
    EXPECT_EQ(text_to_move(word.get(), move, *text), -1);
    EXPECT_EQ(move.from_file, 3);  // still converted
    EXPECT_EQ(text->length, GAME_TEXT_SIZE);

    text->length = -5;  // a damaged length is refused, not used
    EXPECT_EQ(append_game_text(*text, "e2e4"), -1);
}

TEST(MoveTextTest, ClearedTextIsAllFF) {
    auto text = empty_text();
    Move move{};
    auto word = exact_word("e2e4");
    // Writes real bytes first, so the check below proves that clearing restores them.
    text_to_move(word.get(), move, *text);
    clear_game_text(*text);
    EXPECT_EQ(text->length, 0);
    // The whole buffer is checked, not just the used part, and the first wrong byte stops the loop
    // and reports its index.
    for (int i = 0; i < GAME_TEXT_SIZE; ++i) {
        ASSERT_EQ(static_cast<unsigned char>(text->text[i]), 0xFF) << i;
    }
}

}  // namespace
