// The full search with helper threads: the shared table's slots never hand out a torn entry,
// and a search on two threads still answers with a legal move, finds what one thread finds,
// keeps to the root moves it is given and ends when its stop flag is set; the pool's sleeping
// workers run every job, and clearing on every thread leaves the engine as new.
#include "strong/board/board_link.h"
#include "strong/engine.h"
#include "strong/threads/thread_pool.h"
#include "strong/tt/transposition.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using Slot = full::TranspositionTable::Slot;

Position from_fen(const std::string& fen) {
    Position pos;
    EXPECT_TRUE(full::position_from_fen_text(pos, fen, nullptr)) << fen;
    return pos;
}

bool is_legal(const Position& pos, const Move& move) {
    Move found{};
    return full::move_from_string(pos, full::move_to_string(move), found);
}

TEST(SharedTable, ASlotIsReadOnlyWithItsOwnKey) {
    constexpr uint64_t KEY_A = 0x9E3779B97F4A7C15, DATA_A = 0x0000'0312'0055'01C4;
    constexpr uint64_t KEY_B = 0xC2B2AE3D27D4EB4F, DATA_B = 0x0000'0203'FF9C'0A11;
    Slot a, b;
    full::TranspositionTable::write_slot(a, KEY_A, DATA_A);
    full::TranspositionTable::write_slot(b, KEY_B, DATA_B);
    // Each half of a slot written by another thread: the check word of one entry with the
    // data of the other, as two stores racing on one slot can leave it.
    const Slot torn_ab{a.check, b.data}, torn_ba{b.check, a.data};
    struct Case {
        const Slot& slot;
        uint64_t key;
        bool found;
        uint64_t data;
    };
    const Case cases[] = {
        {a, KEY_A, true, DATA_A},   {b, KEY_B, true, DATA_B},   {a, KEY_B, false, 0},
        {b, KEY_A, false, 0},       {torn_ab, KEY_A, false, 0}, {torn_ab, KEY_B, false, 0},
        {torn_ba, KEY_A, false, 0}, {torn_ba, KEY_B, false, 0},
    };
    for (const Case& c : cases) {
        uint64_t data  = 0;
        const bool hit = full::TranspositionTable::read_slot(c.slot, c.key, data);
        EXPECT_EQ(hit, c.found) << std::hex << c.key;
        if (c.found) {
            EXPECT_EQ(data, c.data);
        }
    }
}

TEST(SharedTable, ProbesNeverMixTwoEntriesWrittenAtOnce) {
    // Keys that all fall into the first slot, each with a score and depth of its own: a probe
    // that finds a key must give back that key's score and depth, however the writers race.
    full::TranspositionTable table(1);
    constexpr int KEYS = 64, ROUNDS = 20000;
    const auto key_of   = [](int i) { return (uint64_t{0x5A5A} + i) << 40; };
    const auto score_of = [](int i) { return 37 * i - 1000; };
    std::atomic<int> mixed{0};
    const auto work = [&](int first) {
        const Move move{};
        for (int round = 0; round < ROUNDS; ++round) {
            const int i = (first + round * 7) % KEYS;
            table.store(key_of(i), 0, &move, score_of(i), i % 60, full::BOUND_EXACT);
            const int j            = (i + 3) % KEYS;
            const full::TableHit h = table.probe(key_of(j), 0);
            if (h.found && (h.score != score_of(j) || h.depth != j % 60)) {
                mixed.fetch_add(1, std::memory_order_relaxed);
            }
        }
    };
    std::thread other(work, 1);
    work(0);
    other.join();
    EXPECT_EQ(mixed.load(), 0);
}

TEST(ThreadedSearch, TwoThreadsAnswerWithALegalMoveAndFindTheMate) {
    struct Case {
        const char* fen;
        int mate_moves;  // 0: no mate expected
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 0},
        {"5rk1/1p1q2bp/p2pN1p1/2pP2Bn/2P3P1/1P6/P4QKP/5R2 w - - 0 1", 2},
        {"8/8/1p6/p1p1k3/P1P5/1P2K3/8/8 w - - 0 1", 0},
    };
    full::Engine search(4);
    search.set_threads(2);
    for (const Case& c : cases) {
        const Position pos = from_fen(c.fen);
        FullSearchLimits limits;
        limits.max_depth = 8;
        std::vector<int> depths;
        const FullSearchResult r =
            search.search(pos, {}, limits, 1, nullptr,
                          [&](const FullIteration& it) { depths.push_back(it.depth); });
        ASSERT_TRUE(r.has_move) << c.fen;
        EXPECT_TRUE(is_legal(pos, r.best)) << c.fen;
        // The main thread's iterations, then a helper's when one completed depth 8 first.
        ASSERT_FALSE(depths.empty()) << c.fen;
        EXPECT_EQ(std::adjacent_find(depths.begin(), depths.end(), std::greater_equal<>()),
                  depths.end())
            << c.fen << ": the depths reported rise";
        EXPECT_EQ(depths.front(), 1) << c.fen;
        EXPECT_EQ(depths.back(), 8) << c.fen;
        EXPECT_EQ(r.last.depth, 8) << c.fen;
        EXPECT_EQ(r.last.mate_moves, c.mate_moves) << c.fen;
    }
}

TEST(ThreadedSearch, TheStopFlagEndsEveryThread) {
    const Position pos =
        from_fen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 1 8");
    for (const int threads : {2, 3}) {
        full::Engine search(4);
        search.set_threads(threads);
        std::atomic<bool> stop{false};
        std::atomic<int> iterations{0};
        FullSearchResult r;
        std::thread runner([&] {
            r = search.search(pos, {}, FullSearchLimits{}, 1, &stop,
                              [&](const FullIteration&) { iterations.fetch_add(1); });
        });
        while (iterations.load() < 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        stop.store(true);
        runner.join();  // returns only once the helpers are joined too
        ASSERT_TRUE(r.has_move);
        EXPECT_TRUE(is_legal(pos, r.best));
        EXPECT_LT(r.last.depth, full::Engine::MAX_DEPTH);
    }
}

TEST(ThreadedSearch, ATimedSearchPlaysTheMoveItReportsAndKeepsToTheRootMovesAsked) {
    // The helpers search one line each of the root moves asked: the answer is the line
    // reported last, within those moves, with one line or several.
    const Position pos =
        from_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    Move slow{};
    ASSERT_TRUE(full::move_from_string(pos, "a2a3", slow));
    struct Case {
        std::vector<Move> root_moves;
        int lines;
    };
    const Case cases[] = {{{}, 1}, {{slow}, 1}, {{}, 3}};
    full::Engine search(4);
    search.set_threads(2);
    for (const Case& c : cases) {
        FullSearchLimits limits;
        limits.soft_ms    = 120;  // ends after a whole iteration, so the reports are complete
        limits.hard_ms    = 10000;
        limits.root_moves = c.root_moves;
        limits.lines      = c.lines;
        std::vector<FullIteration> reports;
        const FullSearchResult r = search.search(
            pos, {}, limits, 1, nullptr, [&](const FullIteration& it) { reports.push_back(it); });
        ASSERT_TRUE(r.has_move);
        ASSERT_FALSE(reports.empty());
        const FullIteration& best_report =
            c.lines == 1 ? reports.back() : reports[reports.size() - c.lines];
        ASSERT_FALSE(best_report.pv.empty());
        EXPECT_TRUE(same_move(r.best, best_report.pv.front())) << c.lines;
        EXPECT_TRUE(same_move(r.best, r.last.pv.front()));
        if (!c.root_moves.empty()) {
            EXPECT_TRUE(same_move(r.best, slow)) << full::move_to_string(r.best);
        }
    }
}

TEST(ThreadedSearch, ADepthLimitedSearchEndsAtThatDepthWithinTheRootMovesAsked) {
    // On four threads a helper often completes the last depth first and its iteration is the
    // answer: it must keep to the root moves asked and be the line reported last; with several
    // lines the main thread still completes the last depth itself.
    const Position pos =
        from_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    Move slow{};
    ASSERT_TRUE(full::move_from_string(pos, "a2a3", slow));
    struct Case {
        std::vector<Move> root_moves;
        int lines;
    };
    const Case cases[] = {{{}, 1}, {{slow}, 1}, {{}, 3}};
    full::Engine search(4);
    ASSERT_EQ(search.set_threads(4), 4);
    for (const Case& c : cases) {
        for (int round = 0; round < 3; ++round) {
            FullSearchLimits limits;
            limits.max_depth  = 10;
            limits.root_moves = c.root_moves;
            limits.lines      = c.lines;
            std::vector<FullIteration> reports;
            const FullSearchResult r =
                search.search(pos, {}, limits, 1, nullptr,
                              [&](const FullIteration& it) { reports.push_back(it); });
            ASSERT_TRUE(r.has_move);
            ASSERT_GE(reports.size(), static_cast<std::size_t>(c.lines));
            const FullIteration& best_report = reports[reports.size() - c.lines];
            EXPECT_EQ(reports.back().depth, 10) << c.lines;
            EXPECT_EQ(best_report.depth, 10) << c.lines;
            EXPECT_EQ(best_report.line, 1) << c.lines;
            EXPECT_EQ(r.last.depth, 10);
            ASSERT_FALSE(r.last.pv.empty());
            ASSERT_FALSE(best_report.pv.empty());
            EXPECT_TRUE(same_move(r.best, r.last.pv.front()));
            EXPECT_TRUE(same_move(r.best, best_report.pv.front()));
            EXPECT_TRUE(is_legal(pos, r.best));
            EXPECT_GE(r.last.nodes, reports.front().nodes);
            if (!c.root_moves.empty()) {
                EXPECT_TRUE(same_move(r.best, slow)) << full::move_to_string(r.best);
            }
        }
    }
}

TEST(ThreadPool, WorkersRunEveryJobGivenAndKeepTheirNumbersWhenResized) {
    full::ThreadPool pool;
    for (const int size : {3, 1, 5, 0, 2}) {
        ASSERT_EQ(pool.resize(size), size);
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(size));
        for (int job = 0; job < 50; ++job) {
            pool.start([&runs](int worker) { runs[static_cast<std::size_t>(worker)]++; });
            pool.wait();
        }
        for (const auto& count : runs) {
            EXPECT_EQ(count.load(), 50) << size;
        }
        // Work split over the workers and the calling thread: every part once.
        std::vector<int> parts_done(static_cast<std::size_t>(size + 1), 0);
        std::atomic<int> parts_seen{0};
        pool.run_everywhere([&](int part, int parts) {
            parts_done[static_cast<std::size_t>(part)]++;
            parts_seen.store(parts);
        });
        EXPECT_EQ(parts_seen.load(), size + 1);
        for (const int done : parts_done) {
            EXPECT_EQ(done, 1) << size;
        }
    }
}

TEST(ThreadedSearch, ClearingOnEveryThreadLeavesTheEngineAsNew) {
    // After a search on four threads, an emptied table and histories make the next search on
    // one thread the same as a new engine's, node for node.
    const Position pos =
        from_fen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 1 8");
    FullSearchLimits limits;
    limits.max_depth = 8;
    full::Engine fresh(4);
    const int64_t expected = fresh.search(pos, {}, limits, 1, nullptr, {}).last.nodes;
    full::Engine used(4);
    ASSERT_EQ(used.set_threads(4), 4);
    used.search(pos, {}, limits, 1, nullptr, {});
    EXPECT_GT(used.hashfull_permille(), 0);
    used.clear();
    EXPECT_EQ(used.hashfull_permille(), 0);
    used.set_threads(1);
    EXPECT_EQ(used.search(pos, {}, limits, 1, nullptr, {}).last.nodes, expected);
    // A new table size on three threads: empty too.
    used.set_threads(3);
    used.search(pos, {}, limits, 1, nullptr, {});
    EXPECT_EQ(used.resize_mb(8), 8);
    EXPECT_EQ(used.hashfull_permille(), 0);
    used.clear();
    used.set_threads(1);
    full::Engine fresh_8mb(8);
    EXPECT_EQ(used.search(pos, {}, limits, 1, nullptr, {}).last.nodes,
              fresh_8mb.search(pos, {}, limits, 1, nullptr, {}).last.nodes);
}

TEST(ThreadedSearch, ThreadCountsAreKeptInRange) {
    full::Engine search(1);
    const int asked[][2] = {{0, 1}, {-5, 1}, {1, 1}, {4, 4}, {100000, full::Engine::MAX_THREADS}};
    for (const auto& [given, kept] : asked) {
        search.set_threads(given);
        EXPECT_EQ(search.threads(), kept) << given;
    }
}

}  // namespace
