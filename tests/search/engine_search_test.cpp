// The search facade's table budget: the search in use gets the whole size, the other keeps its
// minimum until it is selected (the fallback of a table that cannot be had is run under an
// address-space limit by tests/protocol/low_memory_session.sh); the full search's depth.
#include "engine/process_state.h"
#include "game/game.h"
#include "search/engine_search.h"
#include "search/search_state.h"
#include "support/test_support.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

class EngineSearchTest : public EngineTest {};

constexpr uint64_t MB             = uint64_t{1} << 20;
constexpr uint64_t START_UP_BYTES = uint64_t{DEFAULT_HASH_ENTRIES} * 12;

TEST_F(EngineSearchTest, OnlyTheTableInUseTakesTheBudget) {
    struct Step {
        const char* name;
        std::function<bool()> action;
        uint64_t designed, full;  // bytes of each table afterwards
    };
    SearchEngines& engines = search_engines;
    const Step steps[]     = {
            {"8 MB for the designed search", [&] { return engines.set_table_bytes(8 * MB); },
             8 * MB / 12 * 12, MB},
            {"the full search selected", [&] { return engines.select(SearchKind::FULL); },
             START_UP_BYTES, 8 * MB},
            {"3 MB for the full search", [&] { return engines.set_table_bytes(3 * MB); },
             START_UP_BYTES, 3 * MB},
            // "sethashtable 4096" names 4 MB in whole 12-byte entries, a few bytes short of it.
            {"4 MB of entries", [&] { return engines.set_table_bytes(4 * MB / 12 * 12); },
             START_UP_BYTES, 4 * MB},
            {"the designed search again", [&] { return engines.select(SearchKind::DESIGNED); },
             4 * MB / 12 * 12, MB},
    };
    EXPECT_EQ(engines.allocated_bytes(SearchKind::DESIGNED), START_UP_BYTES);
    EXPECT_EQ(engines.allocated_bytes(SearchKind::FULL), MB);
    for (const Step& step : steps) {
        EXPECT_TRUE(step.action()) << step.name;
        EXPECT_EQ(engines.allocated_bytes(SearchKind::DESIGNED), step.designed) << step.name;
        EXPECT_EQ(engines.allocated_bytes(SearchKind::FULL), step.full) << step.name;
    }
}

TEST_F(EngineSearchTest, FullSearchWithoutEndDeepensPastTheDesignedSearchsDeepest) {
    ASSERT_TRUE(search_engines.select(SearchKind::FULL));
    const Position pos      = from_fen("8/8/8/4k3/8/8/8/4K3 w - - 0 1");
    EngineSettings settings = game.settings;
    settings.level_mode     = LEVEL_TIME;
    ThinkClock endless;
    endless.kind                     = ClockKind::ENDLESS;
    int deepest                      = 0;
    const int end                    = MAX_DEPTH_LIMIT + 5;
    const IterationListener listener = [&](const IterationInfo& info) {
        deepest = std::max(deepest, info.depth);
        if (info.depth >= end) {
            search_state.stop_requested.store(true);  // as "stop" would
        }
    };
    const SearchRequest request{
        pos, {}, settings, THINK_MOVE, think_time(endless, pos, settings), listener, {}};
    search_state.stop_requested.store(false);
    const SearchResult result = search_engines.search(SearchKind::FULL, request);
    search_state.stop_requested.store(false);
    EXPECT_TRUE(result.has_move);
    EXPECT_EQ(deepest, end);
}

}  // namespace
