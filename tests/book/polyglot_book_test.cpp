// Polyglot books: the standard key, the moves of entries (castling as the king taking its rook,
// promotions), the weighted choice, telling a book's kind by its content, and a book made by
// Polyglot itself played move for move.
#include "board/make_move.h"
#include "board/move_generation.h"
#include "board/setup.h"
#include "book/book_file.h"
#include "book/book_source.h"
#include "book/book_state.h"
#include "book/polyglot_book.h"
#include "book/polyglot_key.h"
#include "engine/process_state.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

std::string text_of(const Move& move) {
    char text[6] = {};
    move_to_text(move, text);
    return text;
}

// The positions and keys of the Polyglot book format's published examples.
TEST(PolyglotKey, PublishedExamples) {
    const struct {
        const char* fen;
        uint64_t key;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463b96181691fc9c},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823c9b50fd114196},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756b94461c50fb0},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662fafb965db29d4},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22a48b5a8e47ff78},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652a607ca3f242c1},
        {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4", 0x00fdd303c946bdd9},
        {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", 0x3c8123ea7b067637},
        {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4", 0x5c3f9b829b279560},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(polyglot_key(from_fen(c.fen)), c.key) << c.fen;
    }
}

// An entry's move code: to file, to rank, from file, from rank, promotion.
uint16_t code(const std::string& text, int promotion = 0) {
    return static_cast<uint16_t>((text[2] - 'a') | (text[3] - '1') << 3 | (text[0] - 'a') << 6 |
                                 (text[1] - '1') << 9 | promotion << 12);
}

TEST(PolyglotMove, EntriesBecomeTheEnginesMoves) {
    const struct {
        const char* fen;
        bool chess960;
        const char* entry;
        int promotion;
        const char* expected;  // "" when the entry names no legal move
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, "e1h1", 0, "e1g1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, "e1a1", 0, "e1c1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", false, "e8h8", 0, "e8g8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", false, "e8a8", 0, "e8c8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", false, "e1h1", 0, ""},  // no right left
        {"1r4k1/P7/8/8/8/8/8/4K3 w - - 0 1", false, "a7a8", 4, "a7a8q"},
        {"1r4k1/P7/8/8/8/8/8/4K3 w - - 0 1", false, "a7b8", 1, "a7b8n"},
        {"1r4k1/P7/8/8/8/8/8/4K3 w - - 0 1", false, "a7a8", 0, ""},  // a promotion needs its piece
        {"rk5r/8/8/8/8/8/8/RK5R w KQkq - 0 1", true, "b1a1", 0, "b1a1"},
        {"rk5r/8/8/8/8/8/8/RK5R w KQkq - 0 1", true, "b1h1", 0, "b1h1"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, "e2e5", 0, ""},
    };
    for (const auto& c : cases) {
        Position pos;
        setup_from_fen(c.fen, pos, c.chess960);
        Move move{};
        const bool found = polyglot_move_in(pos, code(c.entry, c.promotion), move);
        EXPECT_EQ(found ? text_of(move) : "", c.expected) << c.fen << " " << c.entry;
    }
}

// Chosen moves counted over many draws from a book of the start position's entries.
std::map<std::string, int> draws(const std::vector<std::pair<std::string, uint16_t>>& moves,
                                 int count) {
    const Position start = from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    std::vector<PolyglotEntry> book;
    book.push_back({polyglot_key(start) - 1, code("g1f3"), 100, 0});  // another position's
    for (const auto& [text, weight] : moves) {
        book.push_back({polyglot_key(start), code(text), weight, 0});
    }
    book.push_back({polyglot_key(start) + 1, code("g1f3"), 100, 0});
    RandomGenerator rng{};
    random_seed(rng, 7);
    std::map<std::string, int> counts;
    for (int i = 0; i < count; ++i) {
        Move move{};
        if (choose_polyglot_move(book, start, rng, move)) {
            ++counts[text_of(move)];
        } else {
            ++counts["none"];
        }
    }
    return counts;
}

TEST(PolyglotChoice, DrawnInProportionToTheWeights) {
    auto counts = draws({{"e2e4", 3}, {"d2d4", 1}, {"b1c3", 0}, {"e2e5", 50}}, 4000);
    EXPECT_NEAR(counts["e2e4"], 3000, 150);
    EXPECT_NEAR(counts["d2d4"], 1000, 150);
    EXPECT_EQ(counts.count("b1c3"), 0u);  // weight 0 among weighted entries
    EXPECT_EQ(counts.count("e2e5"), 0u);  // not a legal move here
    EXPECT_EQ(counts.count("g1f3"), 0u);  // the neighbours' keys

    counts = draws({{"e2e4", 0}, {"d2d4", 0}}, 2000);  // all 0: evenly
    EXPECT_NEAR(counts["e2e4"], 1000, 120);
    EXPECT_NEAR(counts["d2d4"], 1000, 120);

    counts = draws({{"e2e5", 10}}, 10);  // nothing legal: no book move
    EXPECT_EQ(counts["none"], 10);
}

std::vector<char> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(BookKind, ToldApartByContent) {
    const std::string bin = read_text_file(std::string(TEST_DATA_DIR) + "/books/one_game.bin");
    ASSERT_EQ(bin.size(), 320u);
    std::string unsorted = bin;
    std::swap_ranges(unsorted.begin(), unsorted.begin() + 16, unsorted.end() - 16);
    const struct {
        std::string bytes;
        BookKind kind;
    } cases[] = {
        {"e2e4e7e5\nd2d4d7d5g1f3\n", BookKind::GAMES},
        {"", BookKind::GAMES},
        {"e7e8q\r\n", BookKind::GAMES},
        {bin, BookKind::POLYGLOT},
        {bin.substr(0, 304), BookKind::POLYGLOT},
        {bin.substr(0, 300), BookKind::OTHER},  // not whole entries
        {unsorted, BookKind::OTHER},            // not in key order
        {"Four lines of prose,\nnot a book.\n", BookKind::OTHER},
        {std::string(16, '\0'), BookKind::OTHER},  // a move from a square to itself
    };
    for (const auto& c : cases) {
        EXPECT_EQ(book_kind_of(bytes_of(c.bytes)), c.kind) << c.bytes.size() << " bytes";
    }
}

class PolyglotBookFile : public EngineTest {};

// The game the fixture was made from (polyglot make-book -min-game 1 from one_game.pgn):
// its castling, its capture en passant and its entries of both colours.
TEST_F(PolyglotBookFile, MadeByPolyglotPlayedMoveForMove) {
    const std::string path   = std::string(TEST_DATA_DIR) + "/books/one_game.bin";
    const std::string before = read_text_file(path);
    set_book_file_path(path);
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_book_by_content(), BookKind::POLYGLOT);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "20 Polyglot entries\n");
    const std::vector<std::string> game = {"e2e4", "g8f6", "e4e5", "d7d5", "e5d6", "e7d6", "g1f3",
                                           "f8e7", "f1c4", "e8g8", "e1g1", "b8c6", "d2d4", "c8g4",
                                           "c2c3", "f8e8", "h2h3", "g4h5", "f1e1", "d6d5"};
    Position pos = from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    RandomGenerator rng{};
    random_seed(rng, 1);
    for (const std::string& expected : game) {
        Move move{};
        ASSERT_TRUE(choose_polyglot_move(book_state.polyglot, pos, rng, move)) << expected;
        ASSERT_EQ(text_of(move), expected);
        make_move(pos, move, 0);
        pos.side_to_move = static_cast<uint8_t>(1 - pos.side_to_move);
    }
    Move move{};
    EXPECT_FALSE(choose_polyglot_move(book_state.polyglot, pos, rng, move));  // out of book
    EXPECT_EQ(read_text_file(path), before);
}

}  // namespace
