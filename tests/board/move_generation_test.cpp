// Move generation: order, ordering keys, the four modes, checkpoints, castling, en passant,
// and leaf counts of the legal-move tree.
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_generation.h"
#include "board/perft.h"
#include "board/position.h"
#include "support/test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The buffer needs six bytes: four for the squares, one for a promotion letter as in e7e8q, and
// one for the terminator.
std::string text_of(const Move& move) {
    char text[6];
    move_to_text(move, text);
    return text;
}

// Keeps the order of the list, so comparing the result with an expected vector checks the sequence
// of moves as well as which moves are present.
std::vector<std::string> texts(const MoveList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count; ++i) {
        out.push_back(text_of(list.moves[i]));
    }
    return out;
}

bool contains(const MoveList& list, const std::string& move) {
    for (int i = 0; i < list.count; ++i) {
        if (text_of(list.moves[i]) == move) {
            return true;
        }
    }
    return false;
}

// Returns a pointer into the given list, or null when no move has that text. With a temporary
// list, as in find(legal(pos), ...), the pointer must be used within the same expression, because
// the list dies at its end.
const Move* find(const MoveList& list, const std::string& move) {
    for (int i = 0; i < list.count; ++i) {
        if (text_of(list.moves[i]) == move) {
            return &list.moves[i];
        }
    }
    return nullptr;
}

// Passing -1 lets the generator work out for itself whether the side to move is in check. The
// three zeros switch off stop-at-first, captures-only and pseudo-legal mode, which leaves the full
// legal list.
MoveList legal(const Position& pos) {
    MoveList list;
    generate_moves(pos, list, -1, 0, 0, 0);
    return list;
}

TEST(MoveGenerationTest, InitialPositionInSquareOrder) {
    Position pos;
    set_initial_position(pos);
    MoveList list;
    // The return value is the in-check state, not the number of moves; that is in list.count.
    EXPECT_EQ(generate_moves(pos, list, -1, 0, 0, 0), 0);
    const std::vector<std::string> expected = {
        "b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
        "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"};
    EXPECT_EQ(texts(list), expected);
    for (int i = 0; i < list.count; ++i) {
        EXPECT_EQ(list.moves[i].order_key, 0);
        EXPECT_EQ(list.moves[i].promotion, NO_PROMOTION);
    }
}

TEST(MoveGenerationTest, EndedOrKingTakenPositionsHaveNoMoves) {
    Position pos;
    set_initial_position(pos);
    pos.game_over = 1;
    MoveList list;
    // A stale count shows that the generator resets the list even when it returns early.
    list.count = 7;
    // The in-check argument is 1 but 0 must come back, so an ended position does not simply echo
    // the flag it was given.
    EXPECT_EQ(generate_moves(pos, list, 1, 0, 0, 0), 0);
    EXPECT_EQ(list.count, 0);
    pos.game_over     = 0;
    pos.king_captured = 1;
    EXPECT_EQ(generate_moves(pos, list, -1, 0, 0, 1), 0);
    EXPECT_EQ(list.count, 0);
}

TEST(MoveGenerationTest, PromotionsInOrderWithKeys) {
    // The pawn on e7 can push to the empty e8, take the rook on d8 or take the bishop on f8, so
    // one position covers all three ways to promote.
    const Position pos = from_fen("3r1b1k/4P3/8/8/8/8/8/K7 w - - 0 1");
    MoveList list      = legal(pos);
    std::vector<std::string> pawn_moves;
    std::vector<int> keys;
    for (int i = 0; i < list.count; ++i) {
        // Files and ranks count from zero, so file 4 and rank 6 mean e7. The king's moves are
        // filtered out here.
        if (list.moves[i].from_file == 4 && list.moves[i].from_rank == 6) {
            pawn_moves.push_back(text_of(list.moves[i]));
            keys.push_back(list.moves[i].order_key);
        }
    }
    const std::vector<std::string> expected = {"e7e8q", "e7e8n", "e7e8r", "e7e8b",
                                               "e7d8q", "e7d8n", "e7d8r", "e7d8b",
                                               "e7f8q", "e7f8n", "e7f8r", "e7f8b"};
    EXPECT_EQ(pawn_moves, expected);
    // A promotion key is the piece's part (queen 8, knight 2, rook 4, bishop 2) plus the value of
    // what is taken. The rook on d8 adds 5, giving 13, 7, 9, 7; the bishop on f8 adds 3, giving
    // 11, 5, 7, 5.
    const std::vector<int> expected_keys = {8, 2, 4, 2, 13, 7, 9, 7, 11, 5, 7, 5};
    EXPECT_EQ(keys, expected_keys);
}

TEST(MoveGenerationTest, BlackPawnMovesMirrorWhite) {
    // Squares are scanned from a1 upwards for Black too, so the f2 pawn comes before the d7 pawn
    // and the king on a8 comes last.
    const Position pos                      = from_fen("k7/3p4/8/8/8/8/5p2/K3R1N1 b - - 0 1");
    const std::vector<std::string> expected = {"f2f1q", "f2f1n", "f2f1r", "f2f1b", "f2e1q", "f2e1n",
                                               "f2e1r", "f2e1b", "f2g1q", "f2g1n", "f2g1r", "f2g1b",
                                               "d7d6",  "d7d5",  "a8a7",  "a8b7",  "a8b8"};
    EXPECT_EQ(texts(legal(pos)), expected);
    EXPECT_EQ(find(legal(pos), "f2e1q")->order_key, 8 + 5);
    EXPECT_EQ(find(legal(pos), "f2g1n")->order_key, 2 + 3);
}

// No king stands in check in these positions, so the blocked square is the only reason for a
// refusal. Each colour is tried with the blocker on the square passed over and then on the landing
// square; the last line is the same kind of position without a blocker.
TEST(MoveGenerationTest, DoublePushNeedsBothSquaresEmpty) {
    EXPECT_FALSE(contains(legal(from_fen("4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1")), "e2e4"));
    EXPECT_FALSE(contains(legal(from_fen("4k3/8/8/8/4n3/8/4P3/K7 w - - 0 1")), "e2e4"));
    EXPECT_FALSE(contains(legal(from_fen("4k3/4p3/4N3/8/8/8/8/4K3 b - - 0 1")), "e7e5"));
    EXPECT_FALSE(contains(legal(from_fen("7k/4p3/8/4N3/8/8/8/4K3 b - - 0 1")), "e7e5"));
    EXPECT_TRUE(contains(legal(from_fen("7k/4p3/8/8/8/8/8/4K3 b - - 0 1")), "e7e5"));
}

TEST(MoveGenerationTest, EnPassantOnlyRightAfterTheDoubleStep) {
    Position pos = from_fen("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1");
    Move push{3, 6, 3, 4, NO_PROMOTION, 0, 0, 0};
    make_move(pos, push, 0);
    // The test sets the side to move by hand after each make_move.
    pos.side_to_move = WHITE;
    ASSERT_EQ(pos.en_passant_file, 3);
    const MoveList list = legal(pos);
    ASSERT_TRUE(contains(list, "e5d6"));
    EXPECT_EQ(find(list, "e5d6")->order_key, 1);

    // One quiet king move by each side lets the right lapse. The pawns still stand on e5 and d5,
    // so a generator that looked only at the board would go on offering e5d6.
    Move king{4, 0, 4, 1, NO_PROMOTION, 0, 0, 0};
    make_move(pos, king, 0);
    pos.side_to_move = BLACK;
    Move back{4, 7, 4, 6, NO_PROMOTION, 0, 0, 0};
    make_move(pos, back, 0);
    pos.side_to_move = WHITE;
    EXPECT_FALSE(contains(legal(pos), "e5d6"));
}

TEST(MoveGenerationTest, EnPassantThatUncoversTheKingIsRefused) {
    // The pawn taken en passant shields the king on the diagonal from a8.
    EXPECT_FALSE(contains(legal(from_fen("b6k/8/8/3pP3/8/8/6K1/8 w - d6 0 1")), "e5d6"));
    // The same position without the bishop allows the capture, which shows that the opened
    // diagonal caused the refusal above.
    EXPECT_TRUE(contains(legal(from_fen("7k/8/8/3pP3/8/8/6K1/8 w - d6 0 1")), "e5d6"));
    // Both pawns leave the rank between king and rook.
    EXPECT_FALSE(contains(legal(from_fen("7k/8/8/KPp4r/8/8/8/8 w - c6 0 1")), "b5c6"));
    // En passant that takes the checking pawn is allowed.
    EXPECT_TRUE(contains(legal(from_fen("8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1")), "e4d3"));
}

TEST(MoveGenerationTest, CastlingConditions) {
    // Here right stands for the king's move e1g1 and left for e1c1. Both are checked in each row,
    // so a condition that blocks one side is also shown not to disturb the other where that side
    // stays possible.
    struct Case {
        const char* fen;
        bool right;
        bool left;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},  // no rights
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", true, false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
        {"r3k2r/8/8/8/8/8/8/R3KN1R w KQkq - 0 1", false, true},    // f1 occupied
        {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", true, false},    // b1 occupied
        {"r3k2r/8/8/8/8/8/8/R3K2N w KQkq - 0 1", false, true},     // no rook on h1
        {"r3k2r/8/8/8/8/8/8/4K2R w KQkq - 0 1", true, false},      // no rook on a1
        {"r3k2r/8/8/8/8/8/8/R3K2n w KQkq - 0 1", false, true},     // an enemy piece on h1
        {"r3k2r/8/8/8/8/8/4r3/R3K2R w KQkq - 0 1", false, false},  // in check
        {"r3kr2/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, true},     // f1 attacked
        {"r3k1r1/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, true},    // g1 attacked
        {"r2rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},       // d1 attacked
        {"r1r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},      // c1 attacked
        {"rr2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},        // only b1 attacked: allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const MoveList list = legal(from_fen(c.fen));
        EXPECT_EQ(contains(list, "e1g1"), c.right);
        EXPECT_EQ(contains(list, "e1c1"), c.left);
    }
    const MoveList black = legal(from_fen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"));
    EXPECT_TRUE(contains(black, "e8g8"));
    EXPECT_TRUE(contains(black, "e8c8"));
    // Castling comes right after the king's steps, right before left, and before the moves of
    // the h8 rook.
    const std::vector<std::string> moves = texts(black);
    // Writing the bound as i + 2 < size keeps moves[i + 2] in range and avoids an unsigned
    // subtraction, which would wrap round for a very short list.
    for (std::size_t i = 0; i + 2 < moves.size(); ++i) {
        if (moves[i] == "e8g8") {
            EXPECT_EQ(moves[i - 1].substr(0, 2), "e8");
            EXPECT_EQ(moves[i + 1], "e8c8");
            EXPECT_EQ(moves[i + 2].substr(0, 2), "h8");
        }
    }

    // Pseudo-legal mode does not test the landing square.
    MoveList pseudo;
    // The rook on g8 attacks g1. The table above expects the legal list to refuse e1g1 in this
    // same position, so the two modes differ on exactly this move.
    generate_moves(from_fen("r3k1r1/8/8/8/8/8/8/R3K2R w KQkq - 0 1"), pseudo, -1, 0, 0, 1);
    EXPECT_TRUE(contains(pseudo, "e1g1"));
}

TEST(MoveGenerationTest, CapturesOnlyKeepsCapturesAndPromotions) {
    // The knight on b1 has moves but nothing to take, so it must vanish from the list, while the
    // pawn's quiet push to a8 stays because it promotes.
    const Position pos = from_fen("4k3/P7/8/8/3p4/8/8/1N2K3 w - - 0 1");
    MoveList list;
    generate_moves(pos, list, -1, 0, 1, 0);
    const std::vector<std::string> expected = {"a7a8q", "a7a8n", "a7a8r", "a7a8b"};
    EXPECT_EQ(texts(list), expected);
    const Position capture = from_fen("4k3/8/8/8/3p4/1N6/8/4K3 w - - 0 1");
    generate_moves(capture, list, 0, 0, 1, 1);
    EXPECT_EQ(texts(list), std::vector<std::string>{"b3d4"});
    // A plain capture is keyed by its victim alone; a pawn counts 1, as it does for en passant.
    EXPECT_EQ(list.moves[0].order_key, 1);
}

TEST(MoveGenerationTest, StopAtFirstEndsAtTheNextCheckpoint) {
    Position pos;
    set_initial_position(pos);
    MoveList list;
    generate_moves(pos, list, -1, 1, 0, 0);
    EXPECT_EQ(texts(list), std::vector<std::string>{"b1a3"});
    // A single push ends the list at once; the double push and the captures share one
    // checkpoint.
    pos = from_fen("k7/8/8/8/8/2n1n2K/3P4/8 w - - 0 1");
    generate_moves(pos, list, -1, 1, 0, 0);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"d2d3"}));
    // With d3 occupied the pawn has no push, so the first moves found are its captures. Both are
    // listed because the list is tested only after the two of them have been added.
    pos = from_fen("k7/8/8/8/8/2nnn2K/3P4/8 w - - 0 1");
    generate_moves(pos, list, -1, 1, 0, 0);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"d2c3", "d2e3"}));
    pos = from_fen("k7/8/8/8/8/2n1n2K/3P4/8 w - - 0 1");
    generate_moves(pos, list, -1, 0, 0, 0);
    // Without stop-at-first the position from the single-push case yields more than three moves,
    // so the short list there came from the mode and not from a lack of moves.
    EXPECT_GT(list.count, 3);
    // A mated side has nothing, with in-check reported.
    const Position mated = from_fen("R5k1/5ppp/8/8/8/8/8/4K3 b - - 0 1");
    EXPECT_EQ(generate_moves(mated, list, -1, 1, 0, 0), 1);
    EXPECT_EQ(list.count, 0);
}

TEST(MoveGenerationTest, PseudoLegalListsStopAfterAKingCapture) {
    // The pinned knight may move in a pseudo-legal list.
    const Position pinned = from_fen("4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1");
    MoveList list;
    generate_moves(pinned, list, -1, 0, 0, 1);
    EXPECT_TRUE(contains(list, "e2c3"));
    EXPECT_FALSE(contains(legal(pinned), "e2c3"));

    // Black's king stands en prise: the capture ends the list at its direction's checkpoint.
    const Position pos = from_fen("8/8/8/k7/8/8/7K/R5N1 w - - 0 1");
    generate_moves(pos, list, 0, 0, 0, 1);
    ASSERT_GT(list.count, 0);
    const Move& last = list.moves[list.count - 1];
    EXPECT_EQ(text_of(last), "a1a5");
    // Taking the king must sort far above ordinary captures; even a queen promotion that takes a
    // rook reaches only 13.
    EXPECT_GE(last.order_key, 60);
    EXPECT_FALSE(contains(list, "g1f3"));  // the knight comes later and is never reached
}

// The legality test restated as plainly as possible: a copy, the move made quietly, then the
// full attack test or the walk along the line through the square left.
int plain_exposes_king(const Position& pos, const Move& move, int in_check, int king_move) {
    Position copy = pos;
    make_move(copy, move, 1);
    const int side        = pos.side_to_move;
    // The king's square is read from the copy after the move, so for a king move it is the square
    // the king arrives on.
    const int king_file   = side == WHITE ? copy.white_king_file : copy.black_king_file;
    const int king_rank   = side == WHITE ? copy.white_king_rank : copy.black_king_rank;
    const uint8_t piece   = pos.board[square_index(move.from_file, move.from_rank)];
    // A pawn that changes file onto a square that was empty can only be taking en passant. This
    // must look at pos, since in the copy the pawn already stands there.
    const bool en_passant = (piece & TYPE_MASK) == PAWN && move.from_file != move.to_file &&
                            pos.board[square_index(move.to_file, move.to_rank)] == EMPTY;
    // The line walk is enough only when one piece leaves one square and no check existed before.
    // En passant also empties the captured pawn's square: with the king on g2, e5d6 gives df = -2
    // and dr = 3, which is on no line, yet taking the d5 pawn opens the diagonal from a8.
    if (in_check || king_move || en_passant) {
        return is_square_attacked(copy, king_file, king_rank);
    }
    // Otherwise only the line from the king through the vacated square can have opened. With the
    // king on e1 and a knight leaving e2, df is 0 and dr is 1, so the walk goes up the e-file and
    // meets a rook on e8. Diagonals are closed by bishop or queen, files and ranks by rook or
    // queen.
    const int df = move.from_file - king_file;
    const int dr = move.from_rank - king_rank;
    const int sf = df < 0 ? -1 : (df > 0 ? 1 : 0);
    const int sr = dr < 0 ? -1 : (dr > 0 ? 1 : 0);
    if (df != 0 && std::abs(df) == std::abs(dr)) {
        const int t = first_piece_on_ray(copy.board, king_file, king_rank, sf, sr, side);
        return t == BISHOP || t == QUEEN;
    }
    if ((df == 0) != (dr == 0)) {
        const int t = first_piece_on_ray(copy.board, king_file, king_rank, sf, sr, side);
        return t == ROOK || t == QUEEN;
    }
    return 0;
}

// The legal list must be the pseudo-legal list filtered by the plain test, in the same order,
// for the in-check flag computed and for a wrong one given.
void compare_with_plain_filter(const Position& pos, int in_check) {
    MoveList fast, pseudo;
    generate_moves(pos, fast, in_check, 0, 0, 0);
    generate_moves(pos, pseudo, in_check, 0, 0, 1);
    // The filter has to work with the same flag as the generator, even a wrong one. Told 0 while
    // in check, both skip the full attack test and keep some moves that leave the check standing,
    // and the lists must still agree.
    const int used = in_check == -1 ? side_to_move_in_check(pos) : in_check;
    std::vector<std::string> expected;
    for (int i = 0; i < pseudo.count; ++i) {
        const Move& m       = pseudo.moves[i];
        const uint8_t piece = pos.board[square_index(m.from_file, m.from_rank)];
        const bool king     = (piece & TYPE_MASK) == KING;
        bool ok;
        // A king step of two files is castling. The pseudo-legal list does not test its landing
        // square, so the filter does that here.
        if (king && std::abs(m.to_file - m.from_file) == 2) {
            Position copy = pos;
            make_move(copy, m, 1);
            ok = !is_square_attacked(copy, m.to_file, m.to_rank);
        } else {
            ok = !plain_exposes_king(pos, m, used, king ? 1 : 0);
        }
        if (ok) {
            expected.push_back(text_of(m));
        }
    }
    // A fatal assertion returns only from this function, which is why the callers ask
    // HasFatalFailure before they go on.
    ASSERT_EQ(texts(fast), expected) << "in-check " << in_check;
}

// Compares the lists at this position and at each position reachable within depth legal moves; a
// depth of 2 therefore covers the start and two further levels.
void walk_and_compare(const Position& pos, int depth) {
    compare_with_plain_filter(pos, -1);
    // The second comparison gives the opposite of the true in-check state on purpose.
    compare_with_plain_filter(pos, side_to_move_in_check(pos) ? 0 : 1);
    if (depth == 0 || ::testing::Test::HasFatalFailure()) {
        return;
    }
    MoveList list = legal(pos);
    for (int i = 0; i < list.count; ++i) {
        Position child = pos;
        make_move(child, list.moves[i], 0);
        // The walk switches sides itself after make_move; without this the same side would move
        // again on the next level.
        child.side_to_move = static_cast<uint8_t>(child.side_to_move ^ 1);
        // A position marked as ended generates no moves, so leaving the mark set would compare two
        // empty lists and prove nothing.
        child.game_over    = 0;
        walk_and_compare(child, depth - 1);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

// The set leans on castling rights, promotions, pins and en passant. In the position with the king
// on a5, the push d7d5 makes c5d6 possible, but that capture would clear the fifth rank for the
// rook on h5; the walk reaches it after one move.
const char* const TRICKY_POSITIONS[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "b6k/8/8/3pP3/8/8/6K1/8 w - d6 0 1",
    "8/8/3k4/8/2pP4/8/B7/4K3 b - d3 0 1",
    "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1",
    "4k3/1P6/8/8/8/8/K7/7q w - - 0 1",
};

TEST(MoveGenerationTest, LegalListIsThePseudoLegalListFilteredByTheLineTest) {
    for (const char* fen : TRICKY_POSITIONS) {
        SCOPED_TRACE(fen);
        walk_and_compare(from_fen(fen), 2);
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Counts checked against an independent generator.
TEST(MoveGenerationTest, LeafCountsOfKnownTrees) {
    struct Case {
        const char* fen;
        // Depth counts single moves by either side. From the initial position there are 20 moves,
        // 400 after the reply and 8902 at depth 3. A total reveals missing or extra moves but says
        // nothing about their order or keys.
        int depth;
        uint64_t nodes;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, 8902},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 2039},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2, 1486},
        {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 4, 10138},
        {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 4, 13931},
        {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 3, 27826},
        {"K1k5/8/P7/8/8/8/8/8 w - - 0 1", 5, 382},
        {"8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 5, 10857},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        EXPECT_EQ(perft(from_fen(c.fen), c.depth), c.nodes);
    }
}

}  // namespace
