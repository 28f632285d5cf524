// The alpha-beta search: mate and illegality verdicts, the horizon with and without
// quiescence, draws completed by a move, the search table and the per-ply best moves, and
// the node and clock budgets.
#include "board/attacks.h"
#include "board/make_move.h"
#include "engine/process_state.h"
#include "search/alpha_beta.h"
#include "search/evaluation.h"
#include "search/hash_table.h"
#include "support/test_support.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// A quiet middlegame with captures on both sides.
const char* const MIDDLEGAME_FEN =
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";

class SearchTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        search_state.config.quiescence = 0;
        search_state.config.level_mode = LEVEL_DEPTH;
        search_state.time_up           = -1;
        search_state.node_limit_hit    = -1;
    }

    Position setup(const std::string& fen) {
        Position pos;
        EXPECT_TRUE(position_from_fen(pos, fen)) << fen;
        search_state.endgame_kings = compute_endgame_kings(pos);
        return pos;
    }

    // Plays moves given as text with full bookkeeping, switching the side after each.
    static void play(Position& pos, std::initializer_list<const char*> moves) {
        for (const char* text : moves) {
            make_move(pos, move_of(text), 0);
            pos.side_to_move = pos.side_to_move ? 0 : 1;
        }
    }

    static int32_t root_search(int depth, const Position& pos) {
        search_state.node_count      = 0;
        search_state.max_ply_reached = 0;
        return search_node(depth, 1, pos, -SCORE_LIMIT, SCORE_LIMIT);
    }

    // Score of a move in `root_moves`; fails the test when the move is not there.
    static int32_t root_score(const std::string& text) {
        const Move wanted = move_of(text);
        for (int i = 0; i < search_state.root_moves.count; ++i) {
            if (same_move(search_state.root_moves.moves[i], wanted)) {
                return search_state.root_moves.moves[i].score;
            }
        }
        ADD_FAILURE() << text << " not among the root moves";
        return 0;
    }

    static int count_root_moves_scoring(int32_t score) {
        return static_cast<int>(root_moves_scoring(score).size());
    }

    // The root moves carrying `score`, as text.
    static std::set<std::string> root_moves_scoring(int32_t score) {
        std::set<std::string> found;
        for (int i = 0; i < search_state.root_moves.count; ++i) {
            if (search_state.root_moves.moves[i].score == score) {
                char text[6];
                move_to_text(search_state.root_moves.moves[i], text);
                found.insert(text);
            }
        }
        return found;
    }
};

TEST_F(SearchTest, MateInOneScoresTheLimitWithAndWithoutQuiescence) {
    const Position pos = setup("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    for (int quiescence : {0, 1}) {
        SCOPED_TRACE(quiescence);
        search_state.config.quiescence = quiescence;
        EXPECT_EQ(root_search(1, pos), SCORE_LIMIT);
        EXPECT_EQ(root_score("a1a8"), SCORE_LIMIT);
        EXPECT_EQ(count_root_moves_scoring(SCORE_LIMIT), 1);
    }
    // Deeper searches still prefer the nearest mate.
    EXPECT_EQ(root_search(3, pos), SCORE_LIMIT);
}

TEST_F(SearchTest, RootMovesLeavingTheKingEnPriseAreScoredIllegal) {
    // The bishop on e2 is pinned against its king by the rook on e8.
    const Position pos   = setup("k3r3/8/8/8/8/8/4B3/4K3 w - - 0 1");
    const int32_t result = root_search(2, pos);
    EXPECT_LT(result, SCORE_LIMIT);
    EXPECT_GT(result, -SCORE_LIMIT);
    for (const char* text : {"e2d1", "e2f1", "e2d3", "e2f3", "e2a6", "e2h5"}) {
        EXPECT_EQ(root_score(text), -ILLEGAL_SCORE) << text;
    }
    for (const char* text : {"e1d1", "e1d2", "e1f1", "e1f2"}) {
        EXPECT_GT(root_score(text), -ILLEGAL_SCORE) << text;
    }
}

TEST_F(SearchTest, PositionWithCapturableKingIsIllegal) {
    EXPECT_EQ(root_search(1, setup("4k3/8/8/8/8/8/8/4R1K1 w - - 0 1")), ILLEGAL_SCORE);
    search_state.config.quiescence = 1;
    EXPECT_EQ(root_search(3, setup("4k3/8/8/8/8/8/8/4R1K1 w - - 0 1")), ILLEGAL_SCORE);
}

TEST_F(SearchTest, HorizonWithoutQuiescenceEvaluatesEvenInCheck) {
    const Position pos = setup("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
    ASSERT_EQ(side_to_move_in_check(pos), 1);
    search_state.node_count = 0;
    EXPECT_EQ(search_node(0, 2, pos, -SCORE_LIMIT, SCORE_LIMIT), evaluate_position(pos, 2, 1));
    EXPECT_EQ(search_state.node_count, 1);

    // With quiescence on the side in check looks one full ply further.
    search_state.config.quiescence = 1;
    search_state.node_count        = 0;
    search_node(0, 2, pos, -SCORE_LIMIT, SCORE_LIMIT);
    EXPECT_GT(search_state.node_count, 1);
}

TEST_F(SearchTest, QuiescenceStandsPat) {
    search_state.config.quiescence = 1;
    search_state.config.emotion    = 0;
    // No capture and no promotion: exactly the static value.
    const Position quiet    = setup(START_FEN);
    search_state.node_count = 0;
    EXPECT_EQ(search_node(0, 2, quiet, -SCORE_LIMIT, SCORE_LIMIT), 9984);
    EXPECT_EQ(search_state.node_count, 1);

    // A static value above beta is returned without looking at the capture exd5.
    const Position ahead    = setup("4k3/8/8/3p4/4P3/8/8/Q3K3 w - - 0 1");
    const int32_t stand_pat = evaluate_position(ahead, 2, 0);
    ASSERT_GT(stand_pat, 0);
    search_state.node_count = 0;
    EXPECT_EQ(search_node(0, 2, ahead, -SCORE_LIMIT, 0), stand_pat);
    EXPECT_EQ(search_state.node_count, 1);
    // Within the window the capture is searched and wins a pawn.
    search_state.node_count = 0;
    EXPECT_GT(search_node(0, 2, ahead, -SCORE_LIMIT, SCORE_LIMIT), stand_pat);
    EXPECT_GT(search_state.node_count, 1);
}

TEST_F(SearchTest, CaptureNodeWithOnlyIllegalCapturesReturnsItsStandPat) {
    search_state.config.quiescence = 1;
    // The knight's only capture, Nxc3, would uncover the rook's attack on e1.
    const Position pos      = setup("4r2k/8/8/8/8/2p5/4N3/4K3 w - - 0 1");
    const int32_t stand_pat = evaluate_position(pos, 2, 0);
    ASSERT_NE(stand_pat, 0);
    EXPECT_EQ(search_node(0, 2, pos, -SCORE_LIMIT, SCORE_LIMIT), stand_pat);
    // Below alpha, the bound itself comes back.
    EXPECT_EQ(search_node(0, 2, pos, stand_pat + 5, SCORE_LIMIT), stand_pat + 5);
}

TEST_F(SearchTest, MovesCompletingADrawScoreZeroUnlessIllegal) {
    // The knights' dance brings the start position back; Ng8 would be its third occurrence.
    Position dance = setup(START_FEN);
    play(dance, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"});
    root_search(1, dance);
    EXPECT_EQ(root_score("f6g8"), 0);
    EXPECT_NE(root_score("f6h5"), 0);

    // Bxd2 leaves king and bishop against a bare king: a draw, although a piece ahead.
    root_search(1, setup("8/8/8/8/8/2k5/3p4/K3B3 w - - 0 1"));
    EXPECT_EQ(root_score("e1d2"), 0);

    // Bxc1 leaves bishops of one colour only, but the bishop is pinned: illegal, not a draw.
    root_search(1, setup("7b/8/8/8/8/8/1B6/K1n4k w - - 0 1"));
    EXPECT_EQ(root_score("b2c1"), -ILLEGAL_SCORE);
    EXPECT_GT(root_score("b2c3"), -ILLEGAL_SCORE);
}

TEST_F(SearchTest, NodesBeyondTheLastPlyAreEvaluated) {
    const Position pos           = setup(START_FEN);
    search_state.node_count      = 0;
    search_state.max_ply_reached = 0;
    const int32_t score          = search_node(3, MAX_PLY, pos, -SCORE_LIMIT, SCORE_LIMIT);
    EXPECT_EQ(search_state.max_ply_reached, MAX_PLY);
    EXPECT_EQ(search_state.node_count,
              21);  // the node at ply 128 and its 20 children, evaluated at once
    EXPECT_GT(score, -SCORE_LIMIT);
}

TEST_F(SearchTest, NodeBudgetFiresOnTheNodePastTheLimit) {
    const Position pos             = setup(MIDDLEGAME_FEN);
    search_state.config.level_mode = LEVEL_NODES;
    const int32_t full             = root_search(3, pos);
    const int64_t total            = search_state.node_count;
    ASSERT_GT(total, 100);

    // Armed, with the limit at the total: the last node does not pass it.
    std::memset(static_cast<void*>(hash_table.entries), 0xFF,
                hash_table.entry_count * sizeof(Move));
    std::memset(search_state.ply_best_moves, 0, sizeof search_state.ply_best_moves);
    search_state.node_limit_hit    = 0;
    search_state.config.node_limit = static_cast<int32_t>(total);
    EXPECT_EQ(root_search(3, pos), full);
    EXPECT_EQ(search_state.node_limit_hit, 0);
    EXPECT_EQ(search_state.node_count, total);

    // One less: the very last node passes the limit, fires and returns at once.
    std::memset(static_cast<void*>(hash_table.entries), 0xFF,
                hash_table.entry_count * sizeof(Move));
    std::memset(search_state.ply_best_moves, 0, sizeof search_state.ply_best_moves);
    search_state.config.node_limit = static_cast<int32_t>(total - 1);
    root_search(3, pos);
    EXPECT_EQ(search_state.node_limit_hit, 1);
    EXPECT_EQ(search_state.node_count, total);

    // A small limit: every node after the one that fired returns at once.
    search_state.config.node_limit = 10;
    search_state.node_limit_hit    = 0;
    EXPECT_EQ(root_search(3, pos), 0);
    EXPECT_EQ(search_state.node_limit_hit, 1);
    EXPECT_LT(search_state.node_count, total);

    // Disarmed, or outside nodes mode, the same limit has no effect.
    for (int mode : {LEVEL_NODES, LEVEL_TIME}) {
        search_state.config.level_mode = mode;
        search_state.node_limit_hit    = mode == LEVEL_NODES ? -1 : 0;
        const int before               = search_state.node_limit_hit;
        root_search(3, pos);
        EXPECT_EQ(search_state.node_limit_hit, before);
        EXPECT_GT(search_state.node_count, 10);
    }
}

TEST_F(SearchTest, ClockIsReadOnlyWhenArmed) {
    const Position pos              = setup(MIDDLEGAME_FEN);
    search_state.search_start_clock = 0;
    search_state.time_budget        = 0;  // already spent
    search_state.time_up            = -1;
    root_search(3, pos);
    EXPECT_EQ(search_state.time_up, -1);
    ASSERT_GT(search_state.node_count, 2048);

    // Armed: fires at node 1024, the first time the clock is read.
    search_state.time_up = 0;
    root_search(3, pos);
    EXPECT_EQ(search_state.time_up, 1);

    // A negative budget compares as a huge unsigned one and never fires.
    search_state.time_up     = 0;
    search_state.time_budget = -1;
    root_search(3, pos);
    EXPECT_EQ(search_state.time_up, 0);
}

TEST_F(SearchTest, TableEntriesOfDepth255AreNeverReplaced) {
    const Position pos = setup(START_FEN);
    Move* entry        = hash_entry(pos);
    ASSERT_NE(entry, nullptr);
    Move book  = move_of("g1f3");
    book.depth = 255;
    *entry     = book;
    root_search(3, pos);
    EXPECT_TRUE(same_move(*entry, book));
    EXPECT_EQ(entry->depth, 255);
    // The stored move was tried first at the root: it collected the table's bonus.
    EXPECT_TRUE(same_move(search_state.root_moves.moves[0], book));
    EXPECT_EQ(search_state.root_moves.moves[0].order_key, 20);
}

TEST_F(SearchTest, RootEntryHoldsTheBestMoveAtTheIterationDepth) {
    const Position pos = setup(MIDDLEGAME_FEN);
    root_search(3, pos);
    const Move* entry = hash_entry(pos);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->depth, 3);
    EXPECT_TRUE(same_move(*entry, search_state.ply_best_moves[1]));
}

TEST_F(SearchTest, WithoutTableTheResultAndTiedBestMovesStayTheSame) {
    for (const char* fen :
         {MIDDLEGAME_FEN, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"}) {
        SCOPED_TRACE(fen);
        const Position pos                    = setup(fen);
        const int32_t with_table              = root_search(3, pos);
        const std::set<std::string> best_with = root_moves_scoring(with_table);

        allocate_hash_table(hash_table, 0);
        std::memset(search_state.ply_best_moves, 0, sizeof search_state.ply_best_moves);
        EXPECT_EQ(root_search(3, pos), with_table);
        EXPECT_EQ(root_moves_scoring(with_table), best_with);
        EXPECT_FALSE(best_with.empty());
        allocate_hash_table(hash_table, DEFAULT_HASH_ENTRIES);
        std::memset(search_state.ply_best_moves, 0, sizeof search_state.ply_best_moves);
    }
}

TEST_F(SearchTest, StoreKeepsDeeperEntriesAndBonusMarksOneMove) {
    const Position pos = setup(START_FEN);
    Move* entry        = hash_entry(pos);
    Move stored        = move_of("e2e4");
    stored.depth       = 5;
    hash_store(pos, stored);
    EXPECT_TRUE(same_move(*entry, stored));

    Move shallower  = move_of("d2d4");
    shallower.depth = 4;
    hash_store(pos, shallower);
    EXPECT_TRUE(same_move(*entry, stored));

    Move equal  = move_of("c2c4");
    equal.depth = 5;
    equal.score = 77;
    hash_store(pos, equal);
    EXPECT_EQ(std::memcmp(entry, &equal, sizeof(Move)), 0);  // all 12 bytes

    // Positions differing only in the side to move share the entry.
    Position black     = pos;
    black.side_to_move = BLACK;
    EXPECT_EQ(hash_entry(black), entry);

    // The bonus goes to the first matching move only; an empty entry matches nothing.
    MoveList list{};
    list.count    = 3;
    list.moves[0] = move_of("c2c3");
    list.moves[1] = move_of("c2c4");
    list.moves[2] = move_of("c2c4");
    hash_bonus(pos, list);
    EXPECT_EQ(list.moves[0].order_key, 0);
    EXPECT_EQ(list.moves[1].order_key, 20);
    EXPECT_EQ(list.moves[2].order_key, 0);
    std::memset(static_cast<void*>(entry), 0xFF, sizeof(Move));
    MoveList untouched = list;
    hash_bonus(pos, list);
    EXPECT_EQ(std::memcmp(&untouched, &list, sizeof list), 0);

    // Without entries the table is not used at all.
    allocate_hash_table(hash_table, 0);
    EXPECT_EQ(hash_entry(pos), nullptr);
    hash_store(pos, stored);
    hash_bonus(pos, list);
    EXPECT_EQ(std::memcmp(&untouched, &list, sizeof list), 0);
}

TEST_F(SearchTest, PlyBonusUsesTheEntryOfItsPly) {
    MoveList list{};
    list.count                     = 2;
    list.moves[0]                  = move_of("e2e4");
    list.moves[1]                  = move_of("d2d4");
    search_state.ply_best_moves[3] = move_of("d2d4");
    ply_bonus(list, 2);
    EXPECT_EQ(list.moves[1].order_key, 0);
    ply_bonus(list, 3);
    EXPECT_EQ(list.moves[0].order_key, 0);
    EXPECT_EQ(list.moves[1].order_key, 20);
    // The zeroed entry (a1 to a1) matches no move.
    MoveList a1{};
    a1.count    = 1;
    a1.moves[0] = move_of("a1a2");
    ply_bonus(a1, 4);
    EXPECT_EQ(a1.moves[0].order_key, 0);
}

}  // namespace
