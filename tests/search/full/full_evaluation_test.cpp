// The full search's parts below the search: incremental position keys, static exchange
// values, and an evaluation that treats both colours alike and follows the styles.
#include "search/full/board_link.h"
#include "search/full/evaluation.h"
#include "search/full/move_order.h"

#include <gtest/gtest.h>
#include <string>

namespace {

Position from_fen(const std::string& fen) {
    Position pos;
    EXPECT_TRUE(full::position_from_fen_text(pos, fen, nullptr)) << fen;
    return pos;
}

// The same position with colours swapped and the board turned upside down.
Position mirrored(const Position& pos) {
    Position m = pos;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = pos.board[s ^ 56];
        m.board[s]         = code == EMPTY ? EMPTY : static_cast<uint8_t>(code ^ COLOUR_MASK);
    }
    m.side_to_move       = static_cast<uint8_t>(pos.side_to_move ^ 1);
    m.white_castle_right = pos.black_castle_right;
    m.white_castle_left  = pos.black_castle_left;
    m.black_castle_right = pos.white_castle_right;
    m.black_castle_left  = pos.white_castle_left;
    m.white_king_file    = pos.black_king_file;
    m.white_king_rank    = static_cast<int8_t>(7 - pos.black_king_rank);
    m.black_king_file    = pos.white_king_file;
    m.black_king_rank    = static_cast<int8_t>(7 - pos.white_king_rank);
    return m;
}

const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbqkb1r/pp1p1ppp/4pn2/2pP4/2P5/8/PP2PPPP/RNBQKBNR w KQkq c6 0 4",
    "8/P7/8/8/8/8/6kp/4K3 w - - 0 1",
};

TEST(FullKeys, IncrementalKeyMatchesFreshKeyAfterEveryMove) {
    // Castling, en passant, promotions and captures all pass through these positions.
    for (const char* fen : POSITIONS) {
        const Position pos = from_fen(fen);
        const uint64_t key = full::position_key_of(pos);
        MoveList moves;
        full::legal_moves(pos, moves, full::in_check(pos));
        ASSERT_GT(moves.count, 0) << fen;
        for (int i = 0; i < moves.count; ++i) {
            Position child;
            const uint64_t incremental = full::play_move(pos, key, moves.moves[i], child);
            EXPECT_EQ(incremental, full::position_key_of(child))
                << fen << " " << full::move_to_string(moves.moves[i]);
            EXPECT_NE(incremental, key);
        }
        Position passed;
        const uint64_t null_key = full::play_null(pos, key, passed);
        EXPECT_EQ(null_key, full::position_key_of(passed)) << fen;
    }
}

TEST(FullKeys, SideCastlingAndEnPassantChangeTheKey) {
    const Position base = from_fen("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
    const uint64_t key  = full::position_key_of(base);
    Position other      = base;
    other.side_to_move  = 1;
    EXPECT_NE(full::position_key_of(other), key);
    other                   = base;
    other.black_castle_left = 0;
    EXPECT_NE(full::position_key_of(other), key);
    other                 = base;
    other.en_passant_file = -1;
    EXPECT_NE(full::position_key_of(other), key);
}

struct Exchange {
    const char* fen;
    const char* move;
    int value;
};

const Exchange EXCHANGES[] = {
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 100},            // free pawn
    {"4k3/8/4p3/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0},            // pawn for pawn
    {"4k3/8/4p3/3p4/8/8/3Q4/4K3 w - - 0 1", "d2d5", 100 - 950},    // queen for a pawn
    {"3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 100},          // rook battery wins it
    {"3rk3/3r4/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 100 - 500},  // defended twice
    {"4k3/8/2n5/8/3P4/8/8/4K3 b - - 0 1", "c6d4", 100},            // undefended pawn
    {"4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1", "d5c6", 100},            // en passant
};

TEST(FullExchange, ValuesOfCaptureSequences) {
    for (const Exchange& e : EXCHANGES) {
        const Position pos = from_fen(e.fen);
        Move move{};
        ASSERT_TRUE(full::move_from_string(pos, e.move, move)) << e.fen;
        EXPECT_EQ(full::static_exchange(pos, move), e.value) << e.fen << " " << e.move;
    }
}

TEST(FullEvaluation, BothColoursScoredAlike) {
    for (const char* fen : POSITIONS) {
        const Position pos = from_fen(fen);
        for (int style = 0; style < 4; ++style) {
            // The engine's side is mirrored too, so that style weights land alike.
            const full::EvalStyle white = full::style_weights(style, WHITE);
            const full::EvalStyle black = full::style_weights(style, BLACK);
            EXPECT_EQ(full::evaluate(pos, full::default_weights(), white),
                      full::evaluate(mirrored(pos), full::default_weights(), black))
                << fen << " style " << style;
        }
    }
}

TEST(FullEvaluation, MaterialAndStructureTellTheRightSide) {
    // Side to move's view: a queen up; a passed pawn on the seventh beats one on the fifth.
    EXPECT_GT(full::evaluate(from_fen("4k3/8/8/8/8/8/8/3QK3 w - - 0 1")), 700);
    EXPECT_LT(full::evaluate(from_fen("4k3/8/8/8/8/8/8/3QK3 b - - 0 1")), -700);
    EXPECT_GT(full::evaluate(from_fen("4k3/P7/8/8/8/8/7p/4K3 w - - 0 1")),
              full::evaluate(from_fen("4k3/8/8/P7/8/8/7p/4K3 w - - 0 1")));
}

TEST(FullEvaluation, AggressiveStyleValuesAnAttackMore) {
    // White's queen and knight bear on Black's king; the aggressive engine likes this more
    // than the calm one does.
    const Position attack = from_fen("6k1/5ppp/7Q/6N1/8/8/5PPP/6RK w - - 0 1");
    const int calm = full::evaluate(attack, full::default_weights(), full::style_weights(0, WHITE));
    const int aggressive =
        full::evaluate(attack, full::default_weights(), full::style_weights(2, WHITE));
    EXPECT_GT(aggressive, calm);
}

}  // namespace
