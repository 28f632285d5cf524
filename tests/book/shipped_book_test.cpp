// The default book shipped with the engine (data/quodrelmasters.book) loads through the
// engine's own code: in normal form already, both colours served, every move legal.
#include "board/make_move.h"
#include "board/move.h"
#include "board/move_generation.h"
#include "book/book_file.h"
#include "book/book_import.h"
#include "book/book_state.h"
#include "book/book_types.h"
#include "book/move_choice.h"
#include "engine/process_state.h"
#include "support/test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string SHIPPED_BOOK = std::string(SOURCE_ROOT_DIR) + "/data/quodrelmasters.book";

class ShippedBookTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        shipped_ = read_text_file(SHIPPED_BOOK);
        ASSERT_FALSE(shipped_.empty()) << SHIPPED_BOOK;
        write_text_file(BOOK_FILE_NAME, shipped_);
    }

    template <typename Action> std::string capture(Action action) {
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        action();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    std::string shipped_;
};

TEST_F(ShippedBookTest, LoadsInNormalFormAndSeedsTheSearchTable) {
    const long lines          = std::count(shipped_.begin(), shipped_.end(), '\n');
    const std::string printed = capture([] {
        load_book();
        import_masters_book(nullptr);
    });

    long moves = 0;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < book_state.tables[side].count; ++i) {
            moves += (book_game_bytes(book_state.tables[side], i) - 5) / 5;
        }
    }
    const std::string games_line = std::to_string(lines) + " games\n";
    ASSERT_EQ(printed.rfind(games_line, 0), 0u) << printed;
    const std::string situations = std::to_string(moves) + " situations (";
    EXPECT_EQ(printed.substr(games_line.size(), situations.size()), situations) << printed;
    EXPECT_EQ(printed.find("Sorting"), std::string::npos);
    EXPECT_EQ(read_text_file(BOOK_FILE_NAME), shipped_);

    // Both colours have plenty of games, and together they are all the lines.
    EXPECT_GT(book_state.tables[0].count, 10000);
    EXPECT_GT(book_state.tables[1].count, 10000);
    EXPECT_EQ(book_state.tables[0].count + book_state.tables[1].count, lines);
    EXPECT_LE(shipped_.size(), 10u * 1024 * 1024);

    long in_table = 0;
    for (uint32_t i = 0; i < hash_table.entry_count; ++i) {
        in_table += hash_table.entries[i].from_file >= 0;
    }
    EXPECT_GT(in_table, static_cast<long>(hash_table.entry_count) / 2);
    EXPECT_NE(printed.find(" situations (" + std::to_string(in_table) + " in hashtables)\n"),
              std::string::npos);
}

// Every move of every game is among the legal moves the engine generates, up to where the
// engine's draw rules end the game (a master game may go on after a third repetition). The
// games stand in byte order, so each is replayed from the longest part it shares with the game
// before.
TEST_F(ShippedBookTest, EveryMoveIsLegalForTheEngine) {
    capture([] { load_book(); });
    long checked = 0;
    for (int side = 0; side < 2; ++side) {
        const BookTable& table = book_state.tables[side];
        std::vector<Position> line(1);
        set_initial_position(line[0]);
        const uint8_t* previous = nullptr;
        int previous_moves      = 0;
        for (int index = 0; index < table.count; ++index) {
            const uint8_t* game = book_game(table, index);
            const int moves     = (book_game_bytes(table, index) - 5) / 5;
            ASSERT_EQ(moves % 2, side == 0 ? 1 : 0);
            int shared = 0;
            while (previous != nullptr && shared < std::min(moves, previous_moves) &&
                   std::equal(game + 5 * shared, game + 5 * shared + 5, previous + 5 * shared)) {
                ++shared;
            }
            line.resize(static_cast<std::size_t>(shared) + 1);
            for (int move = shared; move < moves; ++move) {
                char text[6] = {};
                std::copy(game + 5 * move, game + 5 * move + 5, text);
                Move wanted{};
                GameMoveText scratch;
                clear_game_text(scratch);
                text_to_move(text, wanted, scratch);
                const Position& before = line.back();
                if (before.game_over) {
                    break;
                }
                MoveList legal;
                generate_moves(before, legal, -1, 0, 0, 0);
                const bool found = std::any_of(legal.moves, legal.moves + legal.count,
                                               [&](const Move& m) { return same_move(m, wanted); });
                ASSERT_TRUE(found) << "game " << index << " of table " << side << ", move "
                                   << move + 1 << ": " << text;
                Position after = before;
                make_move(after, wanted, 0);
                after.side_to_move ^= 1;
                line.push_back(after);
                ++checked;
            }
            previous       = game;
            previous_moves = static_cast<int>(line.size()) - 1;  // the moves replayed
        }
    }
    EXPECT_GT(checked, 100000);
}

}  // namespace

namespace {

// The shipped book holds more White games than one 15-bit draw can reach: the first move
// is drawn over all of them, so each first move comes up as often as the games that begin
// with it (a chi-square test at the 0.1 % level).
TEST_F(ShippedBookTest, FirstMovesComeUpInProportionToTheirGames) {
    capture([] { load_book(); });
    const BookTable& white = book_state.tables[WHITE];
    ASSERT_GT(white.count, 32768) << "the book no longer tests the large range";
    std::map<std::string, double> expected;
    for (int i = 0; i < white.count; ++i) {
        expected[std::string(reinterpret_cast<const char*>(book_game(white, i)), 4)] += 1;
    }

    constexpr int DRAWS = 200000;
    std::map<std::string, int> seen;
    Position start;
    set_initial_position(start);
    GameMoveText empty;
    clear_game_text(empty);
    RandomGenerator rng{12345};
    for (int draw = 0; draw < DRAWS; ++draw) {
        BookMove choice{};
        ASSERT_TRUE(choose_book_move(start, empty, rng, choice));
        ++seen[std::string(choice.text, 4)];
    }

    // Moves expected fewer than 5 times are pooled, as the test requires.
    double chi_square      = 0;
    double pooled_expected = 0, pooled_seen = 0;
    int categories = 0;
    for (const auto& [move, games] : expected) {
        const double want = DRAWS * games / white.count;
        const double got  = seen.count(move) ? seen[move] : 0;
        if (want < 5) {
            pooled_expected += want;
            pooled_seen += got;
            continue;
        }
        chi_square += (got - want) * (got - want) / want;
        ++categories;
    }
    if (pooled_expected > 0) {
        chi_square +=
            (pooled_seen - pooled_expected) * (pooled_seen - pooled_expected) / pooled_expected;
        ++categories;
    }
    // The 99.9 % point of chi-square with `df` degrees of freedom (Wilson-Hilferty).
    const double df       = categories - 1;
    const double spread   = std::sqrt(2.0 / (9.0 * df));
    const double critical = df * std::pow(1.0 - 2.0 / (9.0 * df) + 3.09 * spread, 3.0);
    EXPECT_LT(chi_square, critical) << "degrees of freedom " << df;
    EXPECT_GT(seen["g1f3"], 0);
    EXPECT_GT(seen["g2g3"], 0);
}

}  // namespace
