// The full search's parts below the search: incremental position keys, static exchange
// values, and an evaluation that treats both colours alike and follows the styles.
#include "strong/board/board_link.h"
#include "strong/board/movegen.h"
#include "strong/eval/evaluation.h"
#include "strong/search/move_order.h"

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

// What one term adds to White's score in `fen`: the evaluation with the term at 100 (middle
// and endgame) less the evaluation with it at 0. The result is 100 times the term's count
// for White less Black's, to within the rounding of the middlegame/endgame blend.
int term_effect(const char* fen, full::Term term) {
    const Position pos  = from_fen(fen);
    full::EvalWeights w = full::default_weights();
    w.mg[term] = w.eg[term] = 100;
    const int with_term     = full::evaluate(pos, w, full::EvalStyle{});
    w.mg[term] = w.eg[term] = 0;
    const int without_term  = full::evaluate(pos, w, full::EvalStyle{});
    const int difference    = with_term - without_term;
    return pos.side_to_move == WHITE ? difference : -difference;
}

TEST(FullEvaluation, TermsCountWhatTheyDescribe) {
    struct Case {
        const char* fen;
        full::Term term;
        int count;  // White's count less Black's
    };
    // Every position has a pawn for each side far from the rest (a7 and h2), so that no side
    // is scaled down as a pawnless one.
    const Case cases[] = {
        // e4 pawn hits the d5 knight; the knight's own threats fall on nothing.
        {"4k3/p7/8/3n4/4P3/8/7P/4K3 w - - 0 1", full::THREAT_BY_PAWN, 1},
        {"4k3/p7/8/3n4/4P3/8/7P/4K3 b - - 0 1", full::THREAT_BY_PAWN, 1},
        // Black's pawn on c6 hits the b5 bishop and the d5 knight.
        {"4k3/p7/2p5/1B1N4/8/8/7P/4K3 w - - 0 1", full::THREAT_BY_PAWN, -2},
        // The f7 knight forks the rooks on d8 and h8; a queen on a rook's square counts alike.
        {"3rk2r/p4N2/8/8/8/8/7P/4K3 w - - 0 1", full::THREAT_MINOR_ON_MAJOR, 2},
        {"3qk2r/p4N2/8/8/8/8/7P/4K3 w - - 0 1", full::THREAT_MINOR_ON_MAJOR, 2},
        {"4k3/p7/8/8/8/8/7P/r3KN2 w - - 0 1", full::THREAT_MINOR_ON_MAJOR, 0},
        // The d5 knight is attacked by the d1 rook: hanging alone, not when a pawn guards it.
        {"4k3/p7/8/3n4/8/8/7P/3RK3 w - - 0 1", full::THREAT_HANGING, 1},
        {"4k3/p7/4p3/3n4/8/8/7P/3RK3 w - - 0 1", full::THREAT_HANGING, 0},
        // A passed pawn on e6, its next square e7: Black's king on e8 is one square away
        // (5 x 1), White's on e1 six squares, capped at five (2 x 5); on the sixth rank the
        // distance counts three times.
        {"4k3/p7/4P3/8/8/8/7P/4K3 w - - 0 1", full::PASSED_KING_PROXIMITY, (5 - 10) * 3},
        {"8/p7/4P3/8/8/8/7P/k3K3 w - - 0 1", full::PASSED_KING_PROXIMITY, (25 - 10) * 3},
        // Black's passed pawn on d3 (its sixth rank), next square d2.
        {"4k3/p7/8/8/8/3p4/7P/4K3 w - - 0 1", full::PASSED_KING_PROXIMITY, -(5 - 2 * 5) * 3},
        // A passed pawn on the third rank is not counted.
        {"4k3/p7/8/8/8/4P3/7P/4K3 w - - 0 1", full::PASSED_KING_PROXIMITY, 0},
    };
    for (const Case& c : cases) {
        const int effect = term_effect(c.fen, c.term);
        EXPECT_NEAR(effect, 100 * c.count, 1) << c.fen << " " << full::term_name(c.term);
    }
}

// The evaluation for White with one weight of the king attack set to `value`.
int score_with(const char* fen, full::Term term, int value) {
    full::EvalWeights w = full::default_weights();
    w.mg[term]          = value;
    return full::evaluate(from_fen(fen), w, full::EvalStyle{});
}

TEST(FullEvaluation, KingAttackTermsWeighOnlyWhereTheyApply) {
    struct Case {
        const char* fen;
        full::Term term;
        int low, high;  // two values of the weight
        bool grows;     // whether White's score grows from low to high, else it stays
    };
    const Case cases[] = {
        // White's queen and knight bear on Black's king and the rook can check from e8; a
        // rook alone bears on no square by the king, so its check counts for nothing.
        {"6k1/5ppp/8/6NQ/8/8/5PPP/4R1K1 w - - 0 1", full::KING_SAFE_CHECK, 0, 10, true},
        {"6k1/5ppp/8/8/8/8/5PPP/4R1K1 w - - 0 1", full::KING_SAFE_CHECK, 0, 10, false},
        // Queen and knight both hit f7 and h7, which nothing but the king guards: weak.
        // A rook on f8 and a knight on f6 guard them.
        {"6k1/5ppp/8/6NQ/8/8/5PPP/6K1 w - - 0 1", full::KING_WEAK_SQUARE, 0, 5, true},
        {"5rk1/5ppp/5n2/6NQ/8/8/5PPP/6K1 w - - 0 1", full::KING_WEAK_SQUARE, 0, 5, false},
        // A lone queen on h5 bears on f7 and h7: its share of the danger counts. A queen on
        // d1 bears on nothing by the king.
        {"6k1/5ppp/8/7Q/8/8/5PPP/6K1 w - - 0 1", full::KING_LONE_ATTACKER, 0, 50, true},
        {"6k1/5ppp/8/7Q/8/8/5PPP/6K1 w - - 0 1", full::KING_LONE_ATTACKER, 50, 100, true},
        {"6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1", full::KING_LONE_ATTACKER, 0, 100, false},
    };
    for (const Case& c : cases) {
        const int low = score_with(c.fen, c.term, c.low), high = score_with(c.fen, c.term, c.high);
        if (c.grows) {
            EXPECT_GT(high, low) << c.fen << " " << full::term_name(c.term);
        } else {
            EXPECT_EQ(high, low) << c.fen << " " << full::term_name(c.term);
        }
    }
}

}  // namespace

namespace {

// The pawn cache only remembers: scores with it, whether it misses or hits, equal the scores
// without it, over the positions of random games.
TEST(FullEvaluation, PawnCacheChangesNoScore) {
    full::PawnCache cache(64);  // small, so that slots are taken over often
    uint32_t random = 11;
    for (int game = 0; game < 20; ++game) {
        full::Board board;
        ASSERT_TRUE(board.set_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
        for (int ply = 0; ply < 120; ++ply) {
            for (int pass = 0; pass < 2; ++pass) {
                EXPECT_EQ(
                    full::evaluate(board, full::default_weights(), full::EvalStyle{}, &cache),
                    full::evaluate(board, full::default_weights(), full::EvalStyle{}, nullptr))
                    << board.fen();
            }
            full::FastMoveList list;
            full::generate(board, full::GenKind::ALL, list);
            if (list.count == 0) {
                break;
            }
            random = random * 1664525u + 1013904223u;
            board.play(list.moves[(random >> 8) % list.count].move);
        }
    }
}

}  // namespace

namespace {

// Packed middlegame/endgame pairs add, subtract and multiply as the two halves would alone,
// whatever their signs (a borrow from a negative middlegame half must not leak into the
// endgame half).
TEST(FullEvaluation, PackedScoresKeepBothHalves) {
    struct Case {
        int mg, eg;
    };
    const Case cases[] = {{0, 0},     {1, -1},       {-1, 1},         {-34, 16},
                          {357, 333}, {-1097, -988}, {40000, -70000}, {-2000000, 3},
                          {5, 0},     {0, -5},       {123456, 654321}};
    for (const Case& a : cases) {
        EXPECT_EQ(full::mg_of(full::pack_score(a.mg, a.eg)), a.mg);
        EXPECT_EQ(full::eg_of(full::pack_score(a.mg, a.eg)), a.eg);
        for (const Case& b : cases) {
            for (const int count : {-3, 0, 7}) {
                const full::PackedScore sum =
                    full::pack_score(a.mg, a.eg) - full::pack_score(b.mg, b.eg) * count;
                EXPECT_EQ(full::mg_of(sum), a.mg - b.mg * count) << a.mg << " " << b.mg;
                EXPECT_EQ(full::eg_of(sum), a.eg - b.eg * count) << a.eg << " " << b.eg;
            }
        }
    }
}

}  // namespace
