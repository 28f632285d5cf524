// The full search: mates and material wins found within a node budget, the result when
// there is no move or the search is cut short, and draws by repetition (in the line and
// against the game's earlier positions) and by the fifty-move rule.
#include "strong/board/board_link.h"
#include "strong/engine.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

Position from_fen(const std::string& fen) {
    Position pos;
    int clock = 0;
    EXPECT_TRUE(full::position_from_fen_text(pos, fen, &clock)) << fen;
    pos.fifty_move_counter = static_cast<int8_t>(clock);
    return pos;
}

FullSearchResult run(const Position& pos, const FullSearchLimits& limits,
                     const std::vector<uint64_t>& keys = {}, full::Engine* reuse = nullptr) {
    full::Engine own(4);
    full::Engine& search = reuse != nullptr ? *reuse : own;
    return search.search(pos, keys, limits, 1, nullptr, {});
}

bool is_legal(const Position& pos, const Move& move) {
    Move found{};
    return full::move_from_string(pos, full::move_to_string(move), found);
}

struct Tactic {
    const char* fen;
    const char* best;
    int mate_moves;  // 0: a material win, no mate expected
    int min_score;   // for a material win: the least score the search must see
};

// Mates in one to three and material wins (fork, skewer, hanging piece), each checked
// against a strong engine's choice.
const Tactic TACTICS[] = {
    {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", 1, 0},
    {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7", 1, 0},
    {"3k4/8/3K4/8/8/8/8/7R w - - 0 1", "h1h8", 1, 0},
    {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10", "d5f6", 2, 0},
    {"6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", "g2g1", 2, 0},
    {"5rk1/1p1q2bp/p2pN1p1/2pP2Bn/2P3P1/1P6/P4QKP/5R2 w - - 0 1", "f2f8", 2, 0},
    {"6k1/5ppp/4q3/8/8/8/5PPP/1R1Q2K1 w - - 0 1", "b1b8", 2, 0},
    {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", "f8c5", 3, 0},
    {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", "f6a6", 3, 0},
    {"2r3k1/p4p2/3Rp2p/1p2P1pK/8/1P4P1/P3Q2P/1q6 b - - 0 1", "b1g6", 3, 0},
    {"r3k2r/ppp2ppp/2n5/3N4/8/8/PPP2PPP/R3K2R w KQkq - 0 1", "d5c7", 0, 250},
    {"8/1q6/8/3k4/8/8/8/4KB2 w - - 0 1", "f1g2", 0,
     -100},  // bishop against bare king: a draw, not a loss
    {"r4rk1/ppp2ppp/8/4n3/2B5/8/PPP2PPP/R3R1K1 w - - 0 1", "e1e5", 0, 250},
};

TEST(FullSearch, SolvesTacticsWithinNodeBudget) {
    constexpr int64_t BUDGET = 400000;
    for (const Tactic& t : TACTICS) {
        const Position pos = from_fen(t.fen);
        FullSearchLimits limits;
        limits.max_nodes         = BUDGET;
        limits.max_depth         = t.mate_moves > 0 ? 2 * t.mate_moves + 2 : 10;
        const FullSearchResult r = run(pos, limits);
        ASSERT_TRUE(r.has_move) << t.fen;
        EXPECT_EQ(full::move_to_string(r.best), t.best) << t.fen;
        EXPECT_EQ(r.last.mate_moves, t.mate_moves) << t.fen;
        EXPECT_LT(r.last.nodes, BUDGET) << t.fen;
        if (t.mate_moves == 0) {
            EXPECT_GT(r.last.score_cp, t.min_score) << t.fen;
        }
    }
}

TEST(FullSearch, MateDistanceSurvivesTheTable) {
    // A second search finds the first one's entries in the table; the mate stored deep in
    // the tree must still be reported as a mate in three from the root.
    const Position pos = from_fen("r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1");
    full::Engine search(4);
    FullSearchLimits limits;
    limits.max_depth = 8;
    for (int round = 0; round < 3; ++round) {
        const FullSearchResult r = run(pos, limits, {}, &search);
        EXPECT_EQ(r.last.mate_moves, 3) << "round " << round;
        EXPECT_EQ(r.last.score_cp, full::MATE_SCORE - 5) << "round " << round;
    }
}

TEST(FullSearch, FoundMateDeepensCheaply) {
    // Once the mate is found, deeper iterations look only for a mate as near or nearer, and
    // mate-distance pruning cuts every longer line: the eight iterations after the first one
    // that sees the mate stay cheap. (Before, an aspiration window around the mate and a
    // singular test off a mate-bounded window let lines run far past it: 70 million nodes
    // for those eight iterations here, against about 6 million now.)
    const Position pos = from_fen("8/8/8/8/3k4/8/8/KQ6 w - - 0 1");
    FullSearchLimits limits;
    limits.max_depth = full::MAX_PLY;
    limits.max_nodes = 60'000'000;  // ends the search should the mate never settle
    std::atomic<bool> stop{false};
    int mate_depth      = 0;
    int64_t mate_nodes  = 0;
    int64_t after_nodes = 0;
    auto on_iteration   = [&](const FullIteration& it) {
        if (it.mate_moves > 0 && mate_depth == 0) {
            mate_depth = it.depth;
            mate_nodes = it.nodes;
        }
        if (mate_depth > 0 && it.depth == mate_depth + 8) {
            after_nodes = it.nodes - mate_nodes;
            stop        = true;
        }
    };
    full::Engine search(16);
    const FullSearchResult r = search.search(pos, {}, limits, 1, &stop, on_iteration);
    ASSERT_GT(mate_depth, 0) << "no mate found";
    EXPECT_EQ(r.last.mate_moves, 7);
    ASSERT_GT(after_nodes, 0) << "the iterations after the mate were not done";
    EXPECT_LT(after_nodes, 20'000'000);
}

TEST(FullSearch, ReportsBeingMated) {
    // Black's only move is Kg8, and Ra8 mates.
    const Position pos = from_fen("7k/8/6K1/8/8/8/8/R7 b - - 0 1");
    FullSearchLimits limits;
    limits.max_depth         = 6;
    const FullSearchResult r = run(pos, limits);
    ASSERT_TRUE(r.has_move);
    EXPECT_EQ(full::move_to_string(r.best), "h8g8");
    EXPECT_EQ(r.last.mate_moves, -1);
    EXPECT_EQ(r.last.score_cp, -(full::MATE_SCORE - 2));
}

TEST(FullSearch, NoMoveWhenMatedOrStalemated) {
    const char* fens[] = {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"};
    for (const char* fen : fens) {
        FullSearchLimits limits;
        limits.max_depth = 4;
        EXPECT_FALSE(run(from_fen(fen), limits).has_move) << fen;
    }
}

TEST(FullSearch, CutShortStillGivesALegalMove) {
    const Position pos =
        from_fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    std::atomic<bool> stopped{true};
    full::Engine search(4);
    const FullSearchResult flagged = search.search(pos, {}, FullSearchLimits{}, 1, &stopped, {});
    ASSERT_TRUE(flagged.has_move);
    EXPECT_TRUE(is_legal(pos, flagged.best));
    // A node limit ends the search but never its first iteration.
    for (const int64_t nodes : {1, 50, 3000}) {
        FullSearchLimits limits;
        limits.max_nodes         = nodes;
        const FullSearchResult r = run(pos, limits);
        ASSERT_TRUE(r.has_move) << nodes;
        EXPECT_TRUE(is_legal(pos, r.best)) << nodes;
        EXPECT_GE(r.last.depth, 1) << nodes;
        EXPECT_TRUE(r.last.depth == 1 || r.last.nodes <= nodes) << nodes;
    }
}

TEST(FullSearch, SeveralLinesCutShortPlayTheBestLineNotTheLastOneSearched) {
    // The pawn takes a queen for nothing; every other move leaves it standing. Each iteration
    // searches the lines best first, so a node limit often falls early in an iteration's first
    // line, where the move kept so far must be the best line's, not the last line's.
    const Position pos = from_fen("rnb1kbnr/pppp1ppp/8/4p3/3q4/2P5/PP1PPPPP/RNBQKBNR w KQkq - 0 3");
    full::Engine search(4);
    for (const int lines : {2, 4}) {
        for (int64_t nodes = 1000; nodes <= 61000; nodes += 2000) {
            search.clear();
            FullSearchLimits limits;
            limits.lines             = lines;
            limits.max_nodes         = nodes;
            const FullSearchResult r = search.search(pos, {}, limits, 1, nullptr, {});
            ASSERT_TRUE(r.has_move);
            EXPECT_EQ(full::move_to_string(r.best), "c3d4") << lines << " lines, " << nodes;
        }
    }
}

TEST(FullSearch, PerpetualCheckInTheLineIsADraw) {
    // Black is three pawns up, but the queen checks from e8 and e4 for ever.
    const Position pos = from_fen("7k/6p1/7p/ppp5/8/8/rr6/4Q2K w - - 0 1");
    FullSearchLimits limits;
    limits.max_depth         = 10;
    const FullSearchResult r = run(pos, limits);
    EXPECT_EQ(full::move_to_string(r.best), "e1e8");
    EXPECT_EQ(r.last.score_cp, 0);
}

TEST(FullSearch, RepeatingAnEarlierGamePositionIsADraw) {
    // Every move but one leads to a position the game has already seen, with the same side
    // to move; a queen up, the search must play the one that does not.
    const Position pos = from_fen("4k3/8/8/8/8/8/8/3QK3 w - - 60 80");
    MoveList moves;
    full::legal_moves(pos, moves, false);
    for (const char* fresh : {"d1d2", "e1f2"}) {
        std::vector<uint64_t> keys;
        for (int i = 0; i < moves.count; ++i) {
            if (full::move_to_string(moves.moves[i]) == fresh) {
                continue;
            }
            Position child;
            // Entries alternate between the other side's positions and filler.
            keys.insert(keys.begin(),
                        full::play_move(pos, full::Engine::key_of(pos), moves.moves[i], child));
            keys.insert(keys.begin(), 0x9E3779B97F4A7C15ULL * (i + 1));
        }
        FullSearchLimits limits;
        limits.max_depth         = 5;
        const FullSearchResult r = run(pos, limits, keys);
        EXPECT_EQ(full::move_to_string(r.best), fresh);
        EXPECT_GT(r.last.score_cp, 500);
    }
}

TEST(FullSearch, FiftyMoveRuleDrawsReversibleMoves) {
    // With 99 reversible half-moves played, only a pawn move keeps the queen's win alive...
    const Position winning = from_fen("4k3/8/8/8/8/8/4P3/3QK3 w - - 99 80");
    FullSearchLimits limits;
    limits.max_depth         = 5;
    const FullSearchResult w = run(winning, limits);
    const std::string best   = full::move_to_string(w.best);
    EXPECT_TRUE(best == "e2e3" || best == "e2e4") << best;
    EXPECT_GT(w.last.score_cp, 500);
    // ...and the bare king saves itself by any king move.
    const FullSearchResult l = run(from_fen("7k/8/8/8/8/8/1q6/6K1 w - - 99 80"), limits);
    ASSERT_TRUE(l.has_move);
    EXPECT_EQ(l.last.score_cp, 0);
}

TEST(FullSearch, MateOnTheHundredthHalfMoveIsAMateAndACheckIsNot) {
    // A move that mates with the hundredth reversible half-move wins: the mate ends the game
    // before the rule is claimed. A check that leaves a way out draws.
    struct Case {
        const char* fen;
        const char* best;  // empty: any move
        int mate_moves;
    };
    const Case cases[] = {
        {"7k/8/6K1/8/8/8/8/R7 w - - 99 80", "a1a8", 1},
        {"k7/8/1K6/8/8/8/8/7R w - - 99 80", "h1h8", 1},
        {"7k/8/5K2/8/8/8/8/R7 w - - 99 80", "", 0},
        // The side to move is mated on the hundredth half-move after its only two replies.
        {"6k1/8/6K1/8/8/8/8/R7 b - - 98 80", "g8f8", 0},
    };
    for (const Case& c : cases) {
        FullSearchLimits limits;
        limits.max_depth         = 10;
        const FullSearchResult r = run(from_fen(c.fen), limits);
        ASSERT_TRUE(r.has_move) << c.fen;
        if (*c.best != '\0') {
            EXPECT_EQ(full::move_to_string(r.best), c.best) << c.fen;
        }
        EXPECT_EQ(r.last.mate_moves, c.mate_moves) << c.fen;
        if (c.mate_moves == 0) {
            EXPECT_EQ(r.last.score_cp, 0) << c.fen;
        }
    }
}

TEST(FullSearch, SearchesPositionsWithMoreMovesThanAGameCanHave) {
    // 261 and 271 legal moves: set-ups the board takes, with more moves than legal chess
    // allows (218).
    const char* fens[] = {
        "knQQQQQB/BR5Q/Q6Q/Q6Q/Q5QB/Q6Q/Q6Q/KQQQQQQQ w - - 0 1",
        "QQQQQQBk/Q5RB/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ w - - 0 1",
    };
    for (const char* fen : fens) {
        const Position pos = from_fen(fen);
        FullSearchLimits limits;
        limits.max_depth         = 3;
        const FullSearchResult r = run(pos, limits);
        ASSERT_TRUE(r.has_move) << fen;
        EXPECT_TRUE(is_legal(pos, r.best)) << fen;
        EXPECT_EQ(r.last.depth, 3) << fen;
    }
}

TEST(FullSearch, SameSearchSameNodes) {
    const Position pos =
        from_fen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 1 8");
    FullSearchLimits limits;
    limits.max_depth           = 7;
    const FullSearchResult one = run(pos, limits);
    const FullSearchResult two = run(pos, limits);
    EXPECT_EQ(one.last.nodes, two.last.nodes);
    EXPECT_TRUE(same_move(one.best, two.best));
    EXPECT_FALSE(one.last.pv.empty());
}

TEST(FullSearch, TableUseIsReportedForTheLatestSearchOnly) {
    const Position pos =
        from_fen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 1 8");
    full::Engine search(1);
    EXPECT_EQ(search.hashfull_permille(), 0);
    FullSearchLimits deep;
    deep.max_depth = 9;
    run(pos, deep, {}, &search);
    const int after_deep = search.hashfull_permille();
    EXPECT_GT(after_deep, 0);
    EXPECT_LE(after_deep, 1000);
    FullSearchLimits shallow;
    shallow.max_depth = 1;
    run(pos, shallow, {}, &search);  // a new search: the slots of the last one no longer count
    EXPECT_LT(search.hashfull_permille(), after_deep);
    search.clear();
    EXPECT_EQ(search.hashfull_permille(), 0);
}

}  // namespace

namespace {

TEST(FullSearch, OddPositionsNeitherCrashNorHang) {
    // Kingless, one king, pawns on the last ranks, a side with nothing at all, the side not
    // to move in check: set-up commands can produce these; the search must still return
    // within its limits.
    const char* fens[] = {
        "8/8/8/8/8/8/8/8 w - - 0 1",
        "4k3/8/8/8/8/8/8/8 w - - 0 1",
        "4k3/8/8/8/8/8/8/8 b - - 0 1",
        "P3k3/8/8/8/8/8/8/p3K3 w - - 0 1",
        "rnbqkbnr/8/8/8/8/8/8/4K3 w KQkq - 0 1",
        "QQQQQQQQ/QQQQQQQQ/8/8/8/8/qqqqqqqq/k6K w - - 0 1",
        "4k3/8/8/8/8/8/4R3/4K3 w - - 0 1",
    };
    for (const char* fen : fens) {
        const Position pos = from_fen(fen);
        FullSearchLimits limits;
        limits.max_depth         = 6;
        limits.max_nodes         = 200000;
        const FullSearchResult r = run(pos, limits);
        if (r.has_move) {
            EXPECT_TRUE(is_legal(pos, r.best)) << fen;
        }
        EXPECT_LE(r.last.nodes, 200000) << fen;
    }
}

}  // namespace
