// The staged move picker: whatever the table move, killers and counter move (legal, illegal
// or made up), the main search gets every legal move exactly once, in the stages' order; the
// capture search gets tactical moves only, or every evasion in check.
#include "strong/board/movegen.h"
#include "strong/search/move_picker.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using full::Board;
using full::FastMove;
using full::MoveKind;

std::vector<std::string> suite_positions() {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/perft/perft-suite.epd");
    std::vector<std::string> fens;
    for (std::string line; std::getline(in, line);) {
        fens.push_back(line.substr(0, line.find(';')));
    }
    return fens;
}

std::vector<FastMove> legal_moves(const Board& board) {
    full::FastMoveList list;
    full::generate(board, full::GenKind::ALL, list);
    std::vector<FastMove> moves;
    for (int i = 0; i < list.count; ++i) {
        moves.push_back(list.moves[i].move);
    }
    std::sort(moves.begin(), moves.end());
    return moves;
}

TEST(MovePicker, GivesEveryLegalMoveOnceWhateverItIsTold) {
    const std::vector<std::string> fens = suite_positions();
    ASSERT_GT(fens.size(), 100u);
    full::History history{};
    history.clear();
    uint32_t random = 7;
    for (const std::string& fen : fens) {
        Board board;
        ASSERT_TRUE(board.set_fen(fen)) << fen;
        const std::vector<FastMove> legal = legal_moves(board);
        for (int trial = 0; trial < 8; ++trial) {
            random    = random * 1664525u + 1013904223u;
            auto pick = [&](int salt) -> FastMove {
                const uint32_t r = random >> (salt * 3);
                return (r & 1) && !legal.empty() ? legal[(r >> 1) % legal.size()]
                                                 : static_cast<FastMove>(r & 0x7FFF);
            };
            const FastMove killers[2] = {pick(1), pick(2)};
            full::MovePicker picker(board, pick(0), killers, pick(3), history);
            std::vector<FastMove> got;
            int last_stage = 0;
            for (FastMove m; (m = picker.next()) != full::NO_FAST_MOVE;) {
                got.push_back(m);
                if (!board.in_check()) {
                    // Stages only move forward: table, good captures, refutations, quiets, bad.
                    const int stage = static_cast<int>(picker.kind());
                    EXPECT_GE(stage, last_stage) << fen << " " << full::fast_move_text(m);
                    last_stage = stage;
                }
            }
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, legal) << fen;
        }
    }
}

TEST(MovePicker, CaptureSearchGetsTacticalMovesOrEveryEvasion) {
    full::History history{};
    history.clear();
    for (const std::string& fen : suite_positions()) {
        Board board;
        ASSERT_TRUE(board.set_fen(fen)) << fen;
        const std::vector<FastMove> legal = legal_moves(board);
        full::MovePicker picker(board, legal.empty() ? full::NO_FAST_MOVE : legal.front(), history);
        std::vector<FastMove> got;
        for (FastMove m; (m = picker.next()) != full::NO_FAST_MOVE;) {
            got.push_back(m);
            EXPECT_TRUE(board.in_check() || board.is_tactical(m)) << fen;
            EXPECT_TRUE(board.in_check() || picker.kind() != MoveKind::BAD_CAPTURE) << fen;
        }
        std::sort(got.begin(), got.end());
        EXPECT_TRUE(std::adjacent_find(got.begin(), got.end()) == got.end()) << fen;
        if (board.in_check()) {
            EXPECT_EQ(got, legal) << fen;
        }
    }
}

// Skipping the quiet moves leaves the order of the rest alone: the same sequence as without,
// less the killers, counter move and quiet moves after the point of the skip (which may come
// before any of them, among them, or after the last).
TEST(MovePicker, SkippingQuietMovesKeepsTheRestInOrder) {
    full::History history{};
    history.clear();
    uint32_t random = 3;
    for (const std::string& fen : suite_positions()) {
        Board board;
        ASSERT_TRUE(board.set_fen(fen)) << fen;
        const std::vector<FastMove> legal = legal_moves(board);
        if (board.in_check() || legal.empty()) {
            continue;
        }
        for (const FastMove m : legal) {
            random = random * 1664525u + 1013904223u;
            history.reward(board.side(), m, static_cast<int>(random >> 22) - 512);
        }
        const FastMove killers[2] = {legal[random % legal.size()], legal.back()};
        const auto run            = [&](int skip_after) {
            full::MovePicker picker(board, legal.front(), killers, legal[legal.size() / 2],
                                               history);
            std::vector<FastMove> got;
            int quiet_seen = 0;
            for (FastMove m; (m = picker.next()) != full::NO_FAST_MOVE;) {
                const bool quiet =
                    picker.kind() == MoveKind::KILLER || picker.kind() == MoveKind::QUIET;
                EXPECT_FALSE(quiet && quiet_seen >= skip_after) << fen;
                got.push_back(m);
                quiet_seen += quiet ? 1 : 0;
                if (quiet_seen >= skip_after && (quiet || skip_after == 0)) {
                    picker.skip_quiets();
                }
            }
            return got;
        };
        const std::vector<FastMove> all = run(1000);
        for (const int skip_after : {0, 1, 3}) {
            std::vector<FastMove> expected;
            int quiet_seen = 0;
            for (const FastMove m : all) {
                const bool quiet = !board.is_tactical(m) && m != legal.front();
                if (!quiet || quiet_seen < skip_after) {
                    expected.push_back(m);
                }
                quiet_seen += quiet ? 1 : 0;
            }
            EXPECT_EQ(run(skip_after), expected) << fen << " skip after " << skip_after;
        }
    }
}

// Out of check, a capture or promotion comes out among the good ones exactly when it is not
// an under-promotion and does not lose material in the exchange, whether or not the picker
// needed the exchange evaluation to tell.
TEST(MovePicker, CapturesAreGoodOrBadByTheirExchange) {
    full::History history{};
    history.clear();
    for (const std::string& fen : suite_positions()) {
        Board board;
        ASSERT_TRUE(board.set_fen(fen)) << fen;
        if (board.in_check()) {
            continue;
        }
        const FastMove none[2] = {full::NO_FAST_MOVE, full::NO_FAST_MOVE};
        full::MovePicker picker(board, full::NO_FAST_MOVE, none, full::NO_FAST_MOVE, history);
        for (FastMove m; (m = picker.next()) != full::NO_FAST_MOVE;) {
            if (!board.is_tactical(m)) {
                continue;
            }
            const int promotion = full::move_promotion(m);
            const bool good =
                (promotion == 0 || promotion == QUEEN) && full::static_exchange(board, m) >= 0;
            EXPECT_EQ(picker.kind(), good ? MoveKind::GOOD_CAPTURE : MoveKind::BAD_CAPTURE)
                << fen << " " << full::fast_move_text(m);
        }
    }
}

}  // namespace
