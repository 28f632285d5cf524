// The search clock: a monotonic millisecond clock and the centiseconds since the search
// clock was last started.
#include "search/search_clock.h"

#include "search/search_state.h"

#include <chrono>

uint32_t processor_clock() {
    const auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    return static_cast<uint32_t>(millis);
}

void start_search_clock() {
    search_state.search_start_clock = processor_clock();
}

int32_t elapsed_centiseconds() {
    // The difference is taken in 32 bits so that a wrap of the clock still gives the time
    // since the start.
    const uint32_t ticks = processor_clock() - search_state.search_start_clock;
    const int64_t centis = static_cast<int64_t>(ticks) * search_state.time_scale / 1000;
    if (centis > INT32_MAX) {
        return INT32_MAX;
    }
    if (centis < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(centis);
}
