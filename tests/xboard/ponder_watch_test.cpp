// The reading thread's rules while the engine ponders, line by line, and the clock of the
// move after a hit taken from the latest "time" seen.
#include "board/legal_move.h"
#include "game/game.h"
#include "search/search_state.h"
#include "support/test_support.h"
#include "xboard/ponder_watch.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";

class PonderWatchTest : public EngineTest {
  protected:
    void arm(const char* fen, const char* expected) {
        position_ = from_fen(fen);
        Move reply{};
        ASSERT_TRUE(legal_move_from_text(position_, expected, reply));
        arm_ponder_watch(position_, reply);
        search_state.stop_requested.store(false);
    }
    LineAction judge(const char* line) { return classify_line(ponder_input_rules(), line); }

    Position position_;
};

TEST_F(PonderWatchTest, LinesBeforeAndAfterTheHit) {
    arm(AFTER_E4, "e7e5");
    struct Case {
        const char* line;
        LineAction action;
        bool hit_after;
    };
    const Case cases[] = {
        {"time 5000", LineAction::QUEUE, false},
        {"otim 4000", LineAction::QUEUE, false},
        {"ping 7", LineAction::ANSWER_PONG, false},
        {"ping", LineAction::ANSWER_PONG, false},
        {"ping 7 quit", LineAction::STOP_AND_QUEUE, false},  // the loop runs "quit" too
        {"?", LineAction::QUEUE, false},                     // nothing to move now
        {"", LineAction::QUEUE, false},
        {"post", LineAction::STOP_AND_QUEUE, false},
        {"force", LineAction::STOP_AND_QUEUE, false},
        {"e7e6", LineAction::STOP_AND_QUEUE, false},  // another reply: a miss
        {"e7e5 e2e4", LineAction::STOP_AND_QUEUE, false},
        {"usermove e7e5", LineAction::QUEUE, true},
        // The engine now thinks on its own move: the move search's rules.
        {"ping 8", LineAction::QUEUE, true},
        {"?", LineAction::STOP_AND_DROP, true},
        {"force", LineAction::STOP_AND_QUEUE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(judge(c.line), c.action);
        EXPECT_EQ(ponder_hit(), c.hit_after);
    }
}

TEST_F(PonderWatchTest, TheExpectedMoveAfterALineThatStoppedThePonderIsNoHit) {
    arm(AFTER_E4, "e7e5");
    EXPECT_EQ(judge("undo"), LineAction::STOP_AND_QUEUE);
    search_state.stop_requested.store(true);  // as the reading thread raises it
    EXPECT_EQ(judge("e7e5"), LineAction::STOP_AND_QUEUE);
    EXPECT_FALSE(ponder_hit());
    search_state.stop_requested.store(false);
}

TEST_F(PonderWatchTest, TheMoveAfterAHitTakesItsTimeFromTheLatestClock) {
    arm(AFTER_E4, "e7e5");
    Position reached         = position_;
    game.settings.level_mode = LEVEL_TIME;
    XboardClock base{};
    base.engine_centis = 100;  // what the front end said before the engine's last move
    base.known         = 1;
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full);
        arm(AFTER_E4, "e7e5");
        const PonderLimits before = ponder_move_limits(base, reached, game.settings, full);
        judge("time 60000");
        const PonderLimits after = ponder_move_limits(base, reached, game.settings, full);
        EXPECT_GT(after.soft_ms, 10 * before.soft_ms);
        EXPECT_LE(after.soft_ms, after.hard_ms);
        EXPECT_LT(after.hard_ms, 60000 * 10 / 2) << "well within the clock";
        judge("time 12x");  // not a number: the clock seen stays
        EXPECT_EQ(ponder_move_limits(base, reached, game.settings, full).soft_ms, after.soft_ms);
    }
}

}  // namespace
