// Protocol input read on a thread of its own: whole lines are queued for the command loop,
// and while a search runs the few lines that cannot wait (stop, move now, isready, quit) are
// acted on at once by the reading thread. Output that may come from both threads goes
// through one OutputChannel so that lines never interleave.
#pragma once

#include "core/line_limits.h"
#include "protocol/search_input_rules.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

// Most characters waiting in the queue; a flood beyond it loses lines, never memory.
constexpr std::size_t MAX_QUEUED_CHARS = 4 * 1024 * 1024;

// Writes whole lines to one stream under one mutex. Every writer of protocol output (the
// command loop, the search's reports, the reading thread's readyok) uses the same channel.
// The reading thread takes this mutex while holding its queue's, so never call an InputQueue
// member while holding mutex().
class OutputChannel {
  public:
    explicit OutputChannel(std::FILE* out) : out_(out) {}
    // Writes `text` and a line end in one call, then flushes; safe from any thread.
    void write_line(std::string_view text);
    // For writers that print with several calls: hold this while doing so.
    std::mutex& mutex() { return mutex_; }

  private:
    std::FILE* out_;
    std::mutex mutex_;
};

struct InputQueueState;

// How the reading thread cuts its input into lines.
enum class LineSplitting {
    ANY_LINE_END,  // "\n", "\r\n" or "\r" end a line; NUL bytes become blanks
    NEWLINE_ONLY,  // only "\n" ends a line and every other byte stays as it came (a "\r"
                   // before it included), exactly as the command loop's own reader has it
};

// Reads lines from `in` on a thread started by the constructor until the end of the input or
// shutdown(). Lines end as `splitting` says; a line longer than MAX_LINE_CHARS is queued as
// OVERLONG_LINE. The end of the input also stops a running search (under read-ahead rules
// unless it came with the script, within a moment of the search's start), so a front end that
// goes away never leaves the engine searching. The thread reads `in`'s descriptor itself,
// waiting in poll() beside a pipe of its own that shutdown writes to: nothing may have been
// read from `in` through its buffer, nobody else may read it while the queue exists, and the
// descriptor's flags are never changed (a shell or another program may share it).
class InputQueue {
  public:
    InputQueue(std::FILE* in, OutputChannel& out, std::atomic<bool>& stop_flag,
               std::atomic<bool>* status_request = nullptr,
               LineSplitting splitting           = LineSplitting::ANY_LINE_END);
    ~InputQueue();
    InputQueue(const InputQueue&)            = delete;
    InputQueue& operator=(const InputQueue&) = delete;

    // Blocks until a line is there and moves it into `line`; false once the input has ended
    // and every line has been taken (or after shutdown).
    bool next_line(std::string& line);

    // How many lines wait to be taken; never blocks.
    std::size_t waiting_lines();

    // From now on lines are handled by `rules`, and so are the lines already waiting (they
    // arrived after the command that starts the search), unless the rules let read-ahead
    // wait: then the reading thread is first given a moment to take in everything already
    // written, and none of it counts as arriving during the search. Clear the stop flag
    // before calling.
    void begin_search(const SearchInputRules& rules);
    // Lines are only queued again.
    void end_search();

    // Ends the reading thread and joins it (detached only when its wake-up pipe could not be
    // made; it then touches nothing of the caller's once shutdown has returned). Further
    // next_line calls return the lines still queued, then false. Called by the destructor.
    void shutdown();

  private:
    std::shared_ptr<InputQueueState> state_;  // shared with the reading thread
    std::thread reader_;
};
