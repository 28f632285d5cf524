// The search facade's table budget: the search in use gets the whole size, the other keeps its
// minimum until it is selected (the fallback of a table that cannot be had is run under an
// address-space limit by tests/protocol/low_memory_session.sh).
#include "engine/process_state.h"
#include "search/engine_search.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

class EngineSearchTest : public EngineTest {};

constexpr uint64_t MB             = uint64_t{1} << 20;
constexpr uint64_t START_UP_BYTES = uint64_t{DEFAULT_HASH_ENTRIES} * 12;

TEST_F(EngineSearchTest, OnlyTheTableInUseTakesTheBudget) {
    struct Step {
        const char* name;
        int action;  // 0 set 8 MB, 1 select full, 2 select designed, 3 set 3 MB
        uint64_t designed, full;
    };
    const Step steps[] = {
        {"8 MB for the designed search", 0, 8 * MB / 12 * 12, MB},
        {"the full search selected", 1, START_UP_BYTES, 8 * MB},
        {"3 MB for the full search", 3, START_UP_BYTES, 3 * MB},
        {"the designed search again", 2, 3 * MB / 12 * 12, MB},
    };
    EXPECT_EQ(search_engines.allocated_bytes(SearchKind::DESIGNED), START_UP_BYTES);
    EXPECT_EQ(search_engines.allocated_bytes(SearchKind::FULL), MB);
    for (const Step& step : steps) {
        bool sized = false;
        switch (step.action) {
        case 0:
            sized = search_engines.set_table_bytes(8 * MB);
            break;
        case 1:
            sized = search_engines.select(SearchKind::FULL);
            break;
        case 2:
            sized = search_engines.select(SearchKind::DESIGNED);
            break;
        default:
            sized = search_engines.set_table_bytes(3 * MB);
            break;
        }
        EXPECT_TRUE(sized) << step.name;
        EXPECT_EQ(search_engines.allocated_bytes(SearchKind::DESIGNED), step.designed) << step.name;
        EXPECT_EQ(search_engines.allocated_bytes(SearchKind::FULL), step.full) << step.name;
    }
}

}  // namespace
