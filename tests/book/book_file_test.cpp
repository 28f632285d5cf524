// The book file: counting, sorting and deduplicating its games, writing it back without ever
// losing it, and filing the games into the colour tables as move records.
#include "book/book_file.h"
#include "book/book_types.h"
#include "engine/process_state.h"
#include "support/test_support.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// The move records of a game as text, with each zero byte written as '.'.
std::string records(const BookTable& table, int index) {
    std::string text;
    const uint8_t* game = book_game(table, index);
    for (int i = 0; i < book_game_bytes(table, index); ++i) {
        text.push_back(game[i] == 0 ? '.' : static_cast<char>(game[i]));
    }
    return text;
}

std::vector<std::string> table_games(int side) {
    std::vector<std::string> games;
    for (int i = 0; i < book_state.tables[side].count; ++i) {
        games.push_back(records(book_state.tables[side], i));
    }
    return games;
}

std::vector<std::string> files_in_work_dir() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

class BookFileTest : public EngineTest {
  protected:
    std::string load(const std::string& content) {
        write_text_file(BOOK_FILE_NAME, content);
        return load_existing();
    }
    std::string load_existing() {
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        load_book();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
    std::string book() { return read_text_file(BOOK_FILE_NAME); }
};

TEST_F(BookFileTest, CountsSortsDeduplicatesAndRewritesTheFile) {
    EXPECT_EQ(load("e2e4e7e5\nd2d4\ne2e4e7e5\n"), "3 games\nSorting book... done\n");
    EXPECT_EQ(book(), "d2d4\ne2e4e7e5\n");
    EXPECT_EQ(table_games(0), std::vector<std::string>{"d2d4......"});
    EXPECT_EQ(table_games(1), std::vector<std::string>{"e2e4.e7e5......"});
    EXPECT_EQ(book_state.ranges[0].first, 0);
    EXPECT_EQ(book_state.ranges[0].last, 0);
    EXPECT_EQ(book_state.ranges[1].first, 0);
    EXPECT_EQ(book_state.ranges[1].last, 0);
    EXPECT_EQ(book_state.loaded, 1);
    // No temporary file is left beside the book.
    EXPECT_EQ(files_in_work_dir(), std::vector<std::string>{BOOK_FILE_NAME});
}

TEST_F(BookFileTest, SortedFileIsNotSortedAgainAndKeepsItsLines) {
    EXPECT_EQ(load("d2d4\ne2e4e7e5\ng1f3\n"), "3 games\n");
    EXPECT_EQ(book(), "d2d4\ne2e4e7e5\ng1f3\n");
    EXPECT_EQ(book_state.tables[0].count, 2);
    EXPECT_EQ(book_state.tables[1].count, 1);
}

TEST_F(BookFileTest, LineCountingAndEmptyGames) {
    struct Case {
        const char* content;
        const char* printed;
        const char* rewritten;
        int white;
        int black;
    };
    const Case cases[] = {
        {"", "1 games\n", "", 0, 1},  // one empty game, in the black table, not written back
        {"d2d4", "1 games\n", "d2d4\n", 1, 0},    // a last line without its line break counts
        {"d2d4\n", "1 games\n", "d2d4\n", 1, 0},  // a final line break adds no game
        {"d2d4\n\n\ne2e4\n", "4 games\n", "d2d4\ne2e4\n", 2, 0},  // empty lines count
        {"\n\n", "2 games\n", "", 0, 1},                          // only empty lines
        {"e2e4e7e5\r\nd2d4\r\n", "2 games\nSorting book... done\n", "d2d4\ne2e4e7e5\n", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "book \"" << c.content << "\"");
        reset_process_state();
        EXPECT_EQ(load(c.content), c.printed);
        EXPECT_EQ(book(), c.rewritten);
        EXPECT_EQ(book_state.tables[0].count, c.white);
        EXPECT_EQ(book_state.tables[1].count, c.black);
        EXPECT_EQ(book_state.ranges[0].last, c.white - 1);
        EXPECT_EQ(book_state.ranges[1].last, c.black - 1);
    }
}

TEST_F(BookFileTest, EmptyGameIsFiledAsFiveZeroBytes) {
    load("");
    EXPECT_EQ(table_games(1), std::vector<std::string>{"....."});
}

TEST_F(BookFileTest, MissingFileGivesNoGamesAndWritesNothing) {
    EXPECT_EQ(load_existing(), "0 games\n");
    EXPECT_FALSE(std::filesystem::exists(BOOK_FILE_NAME));
    EXPECT_EQ(book_state.tables[0].count, 0);
    EXPECT_EQ(book_state.tables[1].count, 0);
    EXPECT_EQ(book_state.ranges[0].first, 0);
    EXPECT_EQ(book_state.ranges[0].last, -1);
    EXPECT_EQ(book_state.loaded, 1);
}

TEST_F(BookFileTest, PromotionLettersAndTheBishopLetterBeforeADigit) {
    struct Case {
        const char* line;
        int side;
        const char* expected;
    };
    const Case cases[] = {
        {"e7e8qd2d4", 1, "e7e8qd2d4......"},  // queen promotion, then a second move
        {"a7a8bb1b2", 1, "a7a8bb1b2......"},  // b then b: bishop promotion, then b1b2
        {"c1b2b3b4", 1, "c1b2.b3b4......"},   // b then digit: the b starts the next move
        {"a7a8b", 0, "a7a8b....."},           // b at the end of the line: promotion
        {"h2h1n", 0, "h2h1n....."},
        {"g7g8rb1c3", 1, "g7g8rb1c3......"},
        {"e2e4e7e5g", 1, "e2e4.e7e5......"},  // a trailing letter is no move
        {"e2e4e7", 0, "e2e4......"},          // three digits make one move
        {"e2e45", 0, "e2e4......"},           // a digit is no promotion letter
        {"e2e", 1, "....."},                  // one digit: no move at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reset_process_state();
        load(std::string(c.line) + "\n");
        ASSERT_EQ(book_state.tables[c.side].count, 1);
        EXPECT_EQ(records(book_state.tables[c.side], 0), c.expected);
        EXPECT_EQ(book_state.tables[1 - c.side].count, 0);
    }
}

// Each word is one game, even where a line holds two: no game is dropped from the tables or
// from the rewritten file, while the count printed stays the number of lines.
TEST_F(BookFileTest, EveryWordOfTheFileIsKeptAsAGame) {
    EXPECT_EQ(load("g1f3 e2e4\nd2d4\tc2c4\n"), "2 games\nSorting book... done\n");
    EXPECT_EQ(book(), "c2c4\nd2d4\ne2e4\ng1f3\n");
    EXPECT_EQ(book_state.tables[0].count, 4);
}

TEST_F(BookFileTest, BinaryGarbageIsKeptWordForWordWithoutHarm) {
    std::string garbage;
    for (int i = 0; i < 2000; ++i) {
        garbage.push_back(static_cast<char>((i * 7919 + 13) % 256));
    }
    load(garbage);
    const std::string first = book();
    // Every word of the file is still in it (once).
    auto words = [](const std::string& text) {
        std::set<std::string> found;
        std::string word;
        for (char c : text + " ") {
            if (std::isspace(static_cast<unsigned char>(c))) {
                if (!word.empty()) {
                    found.insert(word);
                }
                word.clear();
            } else {
                word.push_back(c);
            }
        }
        return found;
    };
    EXPECT_EQ(words(first), words(garbage));
    // The normal form is stable: a second load neither sorts nor changes the file.
    reset_process_state();
    EXPECT_EQ(load_existing().find("Sorting"), std::string::npos);
    EXPECT_EQ(book(), first);
}

TEST_F(BookFileTest, OverlongLineIsKeptWhole) {
    std::string line;
    while (line.size() < 70000) {
        line += "g1f3f6g8";
    }
    load("e2e4\n" + line + "\n");
    EXPECT_EQ(book(), "e2e4\n" + line + "\n");
    ASSERT_EQ(book_state.tables[1].count, 1);
    EXPECT_EQ(book_game_bytes(book_state.tables[1], 0), 5 * 17500 + 5);
}

// The rewrite goes to a temporary file that replaces the book only once complete: the old
// file is never truncated in place.
TEST_F(BookFileTest, RewriteReplacesTheFileInsteadOfTruncatingIt) {
    write_text_file(BOOK_FILE_NAME, "e2e4\nd2d4\n");
    std::FILE* old_file = std::fopen(BOOK_FILE_NAME, "rb");
    ASSERT_NE(old_file, nullptr);
    load_existing();
    char buffer[32]       = {};
    const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, old_file);
    std::fclose(old_file);
    EXPECT_EQ(std::string(buffer, got), "e2e4\nd2d4\n");
    EXPECT_EQ(book(), "d2d4\ne2e4\n");
}

TEST_F(BookFileTest, FailedRewriteLeavesTheOldFileAsItWas) {
    std::string original;
    for (const char* game : {"g1f3", "e2e4e7e5", "d2d4", "e2e4e7e5"}) {
        for (int copy = 0; copy < 10; ++copy) {
            original += std::string(game) + "d7d5g8f6c2c4e7e6b1c3\n";
        }
    }
    write_text_file(BOOK_FILE_NAME, original);
    // Files may grow to 64 bytes only: writing the new book (79 bytes) fails half-way.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited         = saved;
    limited.rlim_cur       = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string printed = load_existing();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(printed, "40 games\nSorting book... done\n");
    EXPECT_EQ(book(), original);
    EXPECT_EQ(files_in_work_dir(), std::vector<std::string>{BOOK_FILE_NAME});
    // The tables are built all the same.
    EXPECT_EQ(book_state.tables[0].count, 1);
    EXPECT_EQ(book_state.tables[1].count, 2);
}

// Only a regular file is read as a book, and nothing else is ever replaced.
TEST_F(BookFileTest, DirectoryOrDeviceIsNoBook) {
    std::filesystem::create_directory(BOOK_FILE_NAME);
    EXPECT_EQ(load_existing(), "0 games\n");
    EXPECT_TRUE(std::filesystem::is_directory(BOOK_FILE_NAME));
    EXPECT_EQ(files_in_work_dir(), std::vector<std::string>{BOOK_FILE_NAME});

    std::filesystem::remove(BOOK_FILE_NAME);
    std::filesystem::create_symlink("/dev/zero", BOOK_FILE_NAME);
    EXPECT_EQ(load_existing(), "0 games\n");
    EXPECT_TRUE(std::filesystem::is_symlink(BOOK_FILE_NAME));
}

TEST_F(BookFileTest, RewriteKeepsALinkAndTheFilesPermissions) {
    std::filesystem::create_directory("books");
    write_text_file("books/masters", "e2e4\nd2d4\n");
    std::filesystem::permissions("books/masters", std::filesystem::perms(0640));
    std::filesystem::create_symlink("books/masters", BOOK_FILE_NAME);
    load_existing();
    EXPECT_TRUE(std::filesystem::is_symlink(BOOK_FILE_NAME));
    EXPECT_EQ(read_text_file("books/masters"), "d2d4\ne2e4\n");
    EXPECT_EQ(std::filesystem::status("books/masters").permissions(), std::filesystem::perms(0640));
}

TEST_F(BookFileTest, DiscardNormalisesTheFileAndKeepsNothing) {
    write_text_file(BOOK_FILE_NAME, "e2e4e7e5\nd2d4\ne2e4e7e5\n");
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    discard_book();
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Sorting book... done\n");
    EXPECT_EQ(book(), "d2d4\ne2e4e7e5\n");
    EXPECT_EQ(book_state.tables[0].count, 0);
    EXPECT_EQ(book_state.tables[1].count, 0);
    EXPECT_EQ(book_state.loaded, 0);
}

}  // namespace
