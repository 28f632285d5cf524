// The placement, castling and en-passant fields of FEN, including placements that do not fit
// the board.
#include "board/position.h"
#include "board/setup.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// A position record with guard bytes on both sides, to see that the placement writes only its
// own squares.
struct Guarded {
    uint8_t before[64];
    Position pos;
    uint8_t after[64];
};

std::unique_ptr<Guarded> guarded_initial() {
    auto g = std::make_unique<Guarded>();
    std::memset(g->before, 0xAB, sizeof g->before);
    std::memset(g->after, 0xCD, sizeof g->after);
    set_initial_position(g->pos);
    return g;
}

void expect_guards_intact(const Guarded& g) {
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(g.before[i], 0xAB);
        ASSERT_EQ(g.after[i], 0xCD);
    }
}

TEST(FenSetupTest, StartPlacementMatchesTheNewGame) {
    Position expected;
    set_initial_position(expected);
    Position pos;
    clear_position(pos);
    parse_fen_placement(pos, START);
    EXPECT_EQ(std::memcmp(pos.board, expected.board, 64), 0);
    EXPECT_EQ(pos.white_material, 39);
    EXPECT_EQ(pos.black_material, 39);
    EXPECT_EQ(pos.white_pawns, 8);
    EXPECT_EQ(pos.black_pawns, 8);
    EXPECT_EQ(pos.white_king_file, 4);
    EXPECT_EQ(pos.white_king_rank, 0);
    EXPECT_EQ(pos.black_king_file, 4);
    EXPECT_EQ(pos.black_king_rank, 7);
}

TEST(FenSetupTest, PlacementWritesPiecesCountsAndKings) {
    Position pos;
    set_initial_position(pos);
    parse_fen_placement(pos, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R");
    EXPECT_EQ(pos.board[square_index(4, 6)], BLACK_QUEEN);
    EXPECT_EQ(pos.board[square_index(3, 4)], WHITE_PAWN);
    EXPECT_EQ(pos.board[square_index(1, 0)], EMPTY);
    EXPECT_EQ(pos.white_material, 8 + 6 + 6 + 10 + 9);
    EXPECT_EQ(pos.black_material, 39);
    EXPECT_EQ(pos.white_pawns, 8);
    EXPECT_EQ(pos.black_pawns, 8);
    EXPECT_TRUE(position_is_consistent(pos));

    parse_fen_placement(pos, "8/8/8/8/8/5k2/8/1K6");
    EXPECT_EQ(pos.white_king_file, 1);
    EXPECT_EQ(pos.white_king_rank, 0);
    EXPECT_EQ(pos.black_king_file, 5);
    EXPECT_EQ(pos.black_king_rank, 2);
    EXPECT_EQ(pos.white_material, 0);
    EXPECT_EQ(pos.black_pawns, 0);
    EXPECT_TRUE(position_is_consistent(pos));
}

TEST(FenSetupTest, CharactersAtOrBelowZeroAreSkipped) {
    Position pos;
    set_initial_position(pos);
    parse_fen_placement(pos, "4k3/8/8/8/8/8/8/4K2R ");
    Position with_noise;
    set_initial_position(with_noise);
    parse_fen_placement(with_noise, "4k3/8/8 /8/8/8/8/4K0 2R");
    EXPECT_EQ(std::memcmp(pos.board, with_noise.board, 64), 0);
    EXPECT_EQ(with_noise.white_material, 5);
}

// Placements that do not fit the board: what would fall off is dropped, and the counts then
// describe what stands on the board.
TEST(FenSetupTest, MalformedPlacementsStayOnTheBoard) {
    const char* fields[] = {
        "rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",  // a ninth piece on a rank
        "88888888/8/8/8/8/8/8/8",                        // runs past the rank
        "8/8/8/8/8/8/8/8/8/8/8/KQQQQQQQ",                // too many ranks
        "////////////////////////////////////Q",         // far below the first rank
        "8/8/8",                                         // too few ranks
        "xyz9/!@#$%^&*()/8/8/8/8/8/8",                   // unknown characters
        "\x80\xff\x7f/9/8",                              // bytes above 127
        "",
        "kkkkkkkk/qqqqqqqq/qqqqqqqq/qqqqqqqq/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/KKKKKKKK",
    };
    for (const char* field : fields) {
        SCOPED_TRACE(field);
        auto g = guarded_initial();
        parse_fen_placement(g->pos, field);
        expect_guards_intact(*g);
        EXPECT_TRUE(position_is_consistent(g->pos));
    }
    // An overlong field of any content.
    std::string long_field(100000, 'Q');
    for (std::size_t i = 0; i < long_field.size(); i += 7) {
        long_field[i] = '/';
    }
    auto g = guarded_initial();
    parse_fen_placement(g->pos, long_field.c_str());
    expect_guards_intact(*g);
    EXPECT_TRUE(position_is_consistent(g->pos));

    // The first rank is the last one written: a tenth rank goes nowhere.
    auto ranks = guarded_initial();
    parse_fen_placement(ranks->pos, "8/8/8/8/8/8/8/7K/R7");
    EXPECT_EQ(ranks->pos.board[square_index(7, 0)], WHITE_KING);
    EXPECT_EQ(ranks->pos.board[square_index(0, 0)], EMPTY);
    EXPECT_EQ(ranks->pos.white_material, 0);

    // A short field leaves the squares it does not name, and counts them.
    auto partial = guarded_initial();
    parse_fen_placement(partial->pos, "4k3");
    EXPECT_EQ(partial->pos.board[square_index(0, 7)], EMPTY);
    EXPECT_EQ(partial->pos.board[square_index(0, 0)], WHITE_ROOK);
    EXPECT_EQ(partial->pos.white_material, 39);
    EXPECT_EQ(partial->pos.black_material, 8);
}

TEST(FenSetupTest, CastlingField) {
    struct Case {
        const char* field;
        int white_right, white_left, black_right, black_left;
    };
    const Case cases[] = {
        {"KQkq", 1, 1, 1, 1}, {"KQk", 1, 1, 1, 0}, {"-", 0, 0, 0, 0},    {"", 0, 0, 0, 0},
        {"qk", 0, 0, 1, 1},   {"K-Q", 1, 0, 0, 0}, {"AHah", 0, 0, 0, 0}, {"QxQ", 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Position pos;
        set_initial_position(pos);
        parse_fen_castling(pos, c.field);
        EXPECT_EQ(pos.white_castle_right, c.white_right);
        EXPECT_EQ(pos.white_castle_left, c.white_left);
        EXPECT_EQ(pos.black_castle_right, c.black_right);
        EXPECT_EQ(pos.black_castle_left, c.black_left);
    }
}

TEST(FenSetupTest, EnPassantField) {
    EXPECT_EQ(parse_fen_en_passant("-"), -1);
    EXPECT_EQ(parse_fen_en_passant("e3"), 4);
    EXPECT_EQ(parse_fen_en_passant("E3"), 4);
    EXPECT_EQ(parse_fen_en_passant("a6"), 0);
    EXPECT_EQ(parse_fen_en_passant("h"), 7);
    EXPECT_EQ(parse_fen_en_passant(""), -1);
    EXPECT_EQ(parse_fen_en_passant("3"), -1);
    EXPECT_EQ(parse_fen_en_passant("\xff"), -1);
}

}  // namespace
