// The ponder's input rules (a judge run by the reading thread) and its timer thread.
#include "xboard/ponder_watch.h"

#include "board/legal_move.h"
#include "search/search_state.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

// A hit does not signal the timer's condition variable, so PonderTimer::run wakes this often to
// look for one. Its deadline counts from the recorded hit, so noticing it late does not lengthen
// the move.
constexpr auto HIT_POLL              = std::chrono::milliseconds(2);
constexpr std::size_t PONG_WORD_MOST = 255;  // the longest argument the loop's "ping" reads

// Written by arm_ponder_watch before a search; read by the reading thread during it.
struct Watch {
    // The position before the reply. Neither it nor the expected move is atomic or locked, so both
    // must stay unchanged while the reading thread may judge lines.
    Position position;
    Move expected{};
    std::atomic<bool> hit{false};
    std::atomic<int64_t> hit_ns{0};
    std::atomic<int32_t> clock_centis{-1};  // the latest "time N", -1 when none came
};

Watch watch;

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// Splits `line` into its words (at most `most`; false when it holds more).
bool split_words(std::string_view line, std::string_view* words, std::size_t most,
                 std::size_t& count) {
    count         = 0;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && is_blank(line[i])) {
            ++i;
        }
        if (i == line.size()) {
            return true;
        }
        const std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) {
            ++i;
        }
        // Tested once another word has been found, so trailing blanks after the last allowed word
        // still pass. The words are views into the line and last no longer than its text.
        if (count == most) {
            return false;
        }
        words[count++] = line.substr(start, i - start);
    }
}

bool is_expected_move(std::string_view text) {
    Move found{};
    return legal_move_from_text(watch.position, text, found) && same_move(found, watch.expected);
}

void note_clock(std::string_view number) {
    int32_t centis          = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), centis);
    // The whole word must be a number that fits: "12x" or an overflow leaves the earlier reading
    // in place. "-5" is stored, but ponder_move_limits then falls back to the base clock.
    if (error == std::errc{} && end == number.data() + number.size()) {
        watch.clock_centis.store(centis);
    }
}

LineAction judge_ponder_line(std::string_view line) {
    if (watch.hit.load()) {
        return classify_line(xboard_move_search_rules(), line);
    }
    // The accepted forms need two words at most; the third slot lets "usermove e2e4 x" be counted
    // as 3 and end the ponder. Four words or more end it whatever the first one is.
    std::string_view words[3];
    std::size_t count = 0;
    if (!split_words(line, words, 3, count)) {
        return LineAction::STOP_AND_QUEUE;
    }
    if (count == 0 || words[0] == "." || words[0] == "?" || words[0] == "otim") {
        return LineAction::QUEUE;
    }
    if (words[0] == "time") {
        if (count == 2) {
            note_clock(words[1]);
        }
        return LineAction::QUEUE;
    }
    if (words[0] == "ping" && count <= 2 && (count == 1 || words[1].size() <= PONG_WORD_MOST)) {
        return LineAction::ANSWER_PONG;
    }
    const bool move_line = (count == 1) || (count == 2 && words[0] == "usermove");
    // A move after a line that ends the ponder (an "undo", say) is no hit: the loop plays it.
    if (move_line && !search_state.stop_requested.load() && is_expected_move(words[count - 1])) {
        // The time goes in before the flag: a reader that sees the hit takes the time at once, and
        // a leftover 0 would put the hard deadline long in the past.
        watch.hit_ns.store(Clock::now().time_since_epoch().count());
        watch.hit.store(true);
        return LineAction::QUEUE;
    }
    return LineAction::STOP_AND_QUEUE;
}

const SearchInputRules PONDER_RULES{{}, LineAction::STOP_AND_QUEUE, false, judge_ponder_line};

Clock::time_point hit_time() {
    // The stored count is in the clock's own ticks, so it converts back without scaling.
    return Clock::time_point(Clock::duration(watch.hit_ns.load()));
}

int64_t ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

}  // namespace

// The hit of one ponder stays readable after its search, when ponder_if_asked still asks for it,
// until this clears it for the next.
void arm_ponder_watch(const Position& pos, const Move& expected) {
    watch.position = pos;
    watch.expected = expected;
    watch.hit.store(false);
    watch.hit_ns.store(0);
    watch.clock_centis.store(-1);
}

const SearchInputRules& ponder_input_rules() {
    return PONDER_RULES;
}

bool ponder_hit() {
    return watch.hit.load();
}

int64_t ms_since_ponder_hit() {
    return ponder_hit() ? ms_between(hit_time(), Clock::now()) : 0;
}

PonderLimits ponder_move_limits(const XboardClock& base, const Position& reached,
                                const EngineSettings& settings, bool full_search) {
    ThinkClock clock;
    clock.kind        = ClockKind::XBOARD;
    clock.mode        = THINK_MOVE;
    clock.xboard      = base;
    // Read after the hit, when judge_ponder_line has stopped noting clocks, so this is the last
    // "time" before the expected move.
    const int32_t now = watch.clock_centis.load();
    if (now >= 0) {
        clock.xboard.engine_centis = now;
        clock.xboard.known         = 1;
    }
    const ThinkTime time = think_time(clock, reached, settings);
    PonderLimits limits;
    if (full_search) {
        limits.soft_ms = time.soft_ms;
        limits.hard_ms = time.hard_ms;
    } else {
        // The designed search deepens while 8 times the time spent stays within the allotment
        // and stops when its budget is spent.
        limits.soft_ms = int64_t{time.allotment} * 10 / 8;
        // Centiseconds become milliseconds: an allotment of 400 gives a soft limit of 400 * 10 / 8
        // = 500 ms. A budget of 300 gives a hard limit of 3000 ms; a negative budget means none,
        // and the hard limit is 4 * 500 = 2000 ms.
        limits.hard_ms = time.budget >= 0 ? int64_t{time.budget} * 10 : limits.soft_ms * 4;
    }
    // The soft limit must not be negative, which soft_limit_spent takes for "no hit yet". It is
    // settled first because the hard limit is then raised to at least match it.
    limits.soft_ms = std::max<int64_t>(limits.soft_ms, 1);
    limits.hard_ms = std::max<int64_t>(limits.hard_ms, limits.soft_ms);
    return limits;
}

PonderTimer::PonderTimer(const XboardClock& base, const Position& reached,
                         const EngineSettings& settings, bool full_search,
                         const std::atomic<int>& iterations)
    : base_(base), reached_(reached), settings_(settings), full_search_(full_search),
      iterations_(iterations), start_(Clock::now()) {
    // Started in the body, once the members run() uses are ready. The iteration counter is held by
    // reference and must outlive the timer.
    thread_ = std::thread([this] { run(); });
}

PonderTimer::~PonderTimer() {
    {
        // Set under the mutex so that run() cannot miss it between its check and its wait. After
        // the join the timer can no longer raise the stop flag, so the caller reads a settled
        // value.
        std::lock_guard<std::mutex> hold(mutex_);
        cancelled_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool PonderTimer::soft_limit_spent() const {
    // Called from the search's listener while run() may be storing the limit, hence the atomic.
    const int64_t soft = soft_ms_.load();
    return soft >= 0 && ms_between(start_, Clock::now()) >= soft;
}

void PonderTimer::run() {
    std::unique_lock<std::mutex> hold(mutex_);
    while (!ponder_hit()) {
        if (changed_.wait_for(hold, HIT_POLL, [this] { return cancelled_; })) {
            return;
        }
    }
    const PonderLimits limits = ponder_move_limits(base_, reached_, settings_, full_search_);
    // Stored before the test below, which reads it; from here the listener can also stop the
    // search at the end of an iteration. With no iteration complete yet, the search goes on to
    // have a move to play.
    soft_ms_.store(limits.soft_ms);
    // The time pondered counts toward the move: a ponder already past the soft limit moves.
    if (iterations_.load() > 0 && soft_limit_spent()) {
        search_state.stop_requested.store(true);
        return;
    }
    // Unlike the soft limit, this counts from the hit: after 800 ms of pondering, a hard limit of
    // 2000 ms ends the search 2800 ms after its start.
    const Clock::time_point deadline = hit_time() + std::chrono::milliseconds(limits.hard_ms);
    if (!changed_.wait_until(hold, deadline, [this] { return cancelled_; })) {
        search_state.stop_requested.store(true);
    }
}
