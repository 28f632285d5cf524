// The reading thread of the protocol input: line splitting, the lines that arrive during a
// search acted on by their rules (search_input_rules.h), and a shutdown that can wake a
// thread waiting for input.
#include "protocol/input_queue.h"

#include "protocol/conversation_log.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <poll.h>
#include <unistd.h>

namespace {

// Longest wait at the start of a search for the reading thread to take in what was written
// ahead; only a writer still in mid-flood makes it run out.
constexpr auto READ_AHEAD_PATIENCE = std::chrono::milliseconds(500);
// An end of input this soon after a search began under read-ahead rules was written with the
// script (a pipe filled and closed at once); a later one is a front end gone away.
constexpr auto READ_AHEAD_GRACE = std::chrono::milliseconds(100);
// Bytes taken from the descriptor at a time.
constexpr std::size_t READ_CHUNK = 4096;

bool is_queued(LineAction action) {
    return action == LineAction::QUEUE || action == LineAction::STOP_AND_QUEUE;
}

}  // namespace

void OutputChannel::write_line(std::string_view text) {
    std::string whole(text);
    whole.push_back('\n');
    std::lock_guard<std::mutex> hold(mutex_);
    log_conversation("<< ", text);
    std::fwrite(whole.data(), 1, whole.size(), out_);
    std::fflush(out_);
}

// Everything the reading thread touches. Shared, so that a thread detached at shutdown still
// owns what it reads; the caller's channel and flags are reached only under `mutex` and only
// until `shutting_down` is set.
struct InputQueueState {
    std::FILE* in;
    OutputChannel* out;
    std::atomic<bool>* stop_flag;
    std::atomic<bool>* status_request;
    LineSplitting splitting;

    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable reader_idle_changed;
    std::deque<std::string> lines;
    std::size_t queued_chars      = 0;
    const SearchInputRules* rules = nullptr;  // set while a search runs
    bool input_ended              = false;
    bool shutting_down            = false;  // under `mutex`
    bool reader_idle              = false;  // everything written so far is queued
    std::chrono::steady_clock::time_point search_began;
    std::atomic<bool> stop_reading = false;
    int wake_pipe[2]               = {-1, -1};

    ~InputQueueState() {
        for (int end : wake_pipe) {
            if (end >= 0) {
                close(end);
            }
        }
    }

    // Acts on a line's action; returns whether the line stays queued. `mutex` held.
    bool apply_rule(LineAction action, std::string_view line) {
        if (!is_queued(action)) {
            log_conversation(">> ", line);  // acted on here; a queued line when it is taken
        }
        switch (action) {
        case LineAction::ANSWER_PONG:
            if (*stop_flag) {
                return true;  // after the line that stops the search, as the loop has it
            }
            out->write_line(pong_for(line));
            return false;
        case LineAction::STOP_AND_QUEUE:
        case LineAction::STOP_AND_DROP:
            *stop_flag = true;
            break;
        case LineAction::ANSWER_READYOK:
            out->write_line("readyok");
            break;
        case LineAction::STATUS_AND_DROP:
            if (status_request != nullptr) {
                *status_request = true;
            }
            break;
        case LineAction::QUEUE:
        case LineAction::DROP:
            break;
        }
        return is_queued(action);
    }
};

namespace {

void deliver(InputQueueState& state, std::string& line) {
    std::lock_guard<std::mutex> hold(state.mutex);
    if (!state.shutting_down) {
        const bool keep =
            state.rules == nullptr || state.apply_rule(classify_line(*state.rules, line), line);
        if (keep && state.queued_chars + line.size() <= MAX_QUEUED_CHARS) {
            state.queued_chars += line.size();
            state.lines.push_back(std::move(line));
            state.ready.notify_one();
        }
    }
    line.clear();
}

void finish_input(InputQueueState& state) {
    std::lock_guard<std::mutex> hold(state.mutex);
    state.input_ended = true;
    if (state.rules != nullptr && !state.shutting_down) {
        const bool written_ahead =
            state.rules->read_ahead_waits &&
            std::chrono::steady_clock::now() - state.search_began < READ_AHEAD_GRACE;
        if (!written_ahead) {
            *state.stop_flag = true;  // nobody is left to say stop or to read the move
        }
    }
    state.ready.notify_all();
}

// Waits until the descriptor has something to read (or has ended) or shutdown wakes us;
// false on wake. The descriptor's own flags are never touched: another process may share it.
bool poll_input(InputQueueState& state, int fd) {
    pollfd watched[2]  = {{fd, POLLIN, 0}, {state.wake_pipe[0], POLLIN, 0}};
    const nfds_t count = state.wake_pipe[0] >= 0 ? 2 : 1;
    for (;;) {
        if (state.stop_reading) {
            return false;
        }
        const int ready = poll(watched, count, -1);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready > 0 && (count == 1 || watched[1].revents == 0);
    }
}

void set_reader_idle(InputQueueState& state, bool idle) {
    std::lock_guard<std::mutex> hold(state.mutex);
    state.reader_idle = idle;
    state.reader_idle_changed.notify_all();
}

// Reads the next bytes into `buffer`; 0 at the end of the input or when woken for shutdown.
// Meanwhile the reader counts as idle: every line written so far has been delivered.
std::size_t read_chunk(InputQueueState& state, int fd, char* buffer) {
    set_reader_idle(state, true);
    const bool readable = poll_input(state, fd);
    set_reader_idle(state, false);
    while (readable) {
        const ssize_t n = read(fd, buffer, READ_CHUNK);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            break;
        }
    }
    return 0;
}

// Cuts the bytes into lines: a line of at most MAX_LINE_CHARS is delivered whole, a longer
// one as OVERLONG_LINE, never in part.
class LineCutter {
  public:
    explicit LineCutter(InputQueueState& state) : state_(state) {}
    void take(char c) {
        const bool any_end = state_.splitting == LineSplitting::ANY_LINE_END;
        if (c == '\n' || (c == '\r' && any_end)) {
            if (!(c == '\n' && after_return_)) {
                end_line();
            }
            after_return_ = c == '\r';
            return;
        }
        after_return_ = false;
        if (line_.size() < MAX_LINE_CHARS) {
            line_.push_back(c == '\0' && any_end ? ' ' : c);
        } else {
            overlong_ = true;
        }
    }
    void finish() {
        if (!line_.empty()) {
            end_line();  // a last line without its line end still counts
        }
    }

  private:
    void end_line() {
        if (overlong_) {
            line_ = std::string(OVERLONG_LINE);  // the long buffer goes with it
        }
        deliver(state_, line_);
        overlong_ = false;
    }
    InputQueueState& state_;
    std::string line_;
    bool after_return_ = false;  // a "\n" right after "\r" ends nothing more
    bool overlong_     = false;
};

void read_loop(const std::shared_ptr<InputQueueState>& shared) {
    InputQueueState& state = *shared;
    const int fd           = fileno(state.in);
    LineCutter cutter(state);
    char buffer[READ_CHUNK];
    while (!state.stop_reading && fd >= 0) {
        const std::size_t n = read_chunk(state, fd, buffer);
        if (n == 0) {
            break;
        }
        for (std::size_t i = 0; i < n && !state.stop_reading; ++i) {
            cutter.take(buffer[i]);
        }
    }
    cutter.finish();
    finish_input(state);
}

}  // namespace

InputQueue::InputQueue(std::FILE* in, OutputChannel& out, std::atomic<bool>& stop_flag,
                       std::atomic<bool>* status_request, LineSplitting splitting)
    : state_(std::make_shared<InputQueueState>()) {
    state_->splitting      = splitting;
    state_->in             = in;
    state_->out            = &out;
    state_->stop_flag      = &stop_flag;
    state_->status_request = status_request;
    if (pipe(state_->wake_pipe) != 0) {
        state_->wake_pipe[0] = state_->wake_pipe[1] = -1;
    }
    reader_ = std::thread([shared = state_] { read_loop(shared); });
}

InputQueue::~InputQueue() {
    shutdown();
}

void InputQueue::shutdown() {
    bool ended = false;
    {
        std::lock_guard<std::mutex> hold(state_->mutex);
        state_->shutting_down = true;
        ended                 = state_->input_ended;
    }
    state_->stop_reading = true;
    if (state_->wake_pipe[1] >= 0) {
        const char byte                     = 0;
        [[maybe_unused]] const auto written = write(state_->wake_pipe[1], &byte, 1);
    }
    if (reader_.joinable()) {
        if (state_->wake_pipe[1] >= 0 || ended) {
            reader_.join();
        } else {
            reader_.detach();  // no pipe to wake it: it touches nothing of ours any more
        }
    }
    std::lock_guard<std::mutex> hold(state_->mutex);
    state_->input_ended = true;
    state_->ready.notify_all();
}

bool InputQueue::next_line(std::string& line) {
    std::unique_lock<std::mutex> hold(state_->mutex);
    state_->ready.wait(hold, [this] { return !state_->lines.empty() || state_->input_ended; });
    if (state_->lines.empty()) {
        return false;
    }
    line = std::move(state_->lines.front());
    state_->lines.pop_front();
    state_->queued_chars -= line.size();
    log_conversation(">> ", line);
    return true;
}

std::size_t InputQueue::waiting_lines() {
    std::lock_guard<std::mutex> hold(state_->mutex);
    return state_->lines.size();
}

void InputQueue::begin_search(const SearchInputRules& rules) {
    std::unique_lock<std::mutex> hold(state_->mutex);
    if (rules.read_ahead_waits) {
        state_->reader_idle_changed.wait_for(hold, READ_AHEAD_PATIENCE, [this] {
            return state_->reader_idle || state_->input_ended;
        });
        state_->rules        = &rules;
        state_->search_began = std::chrono::steady_clock::now();
        return;
    }
    state_->rules = &rules;
    // Lines already waiting arrived after the command that started this search.
    std::deque<std::string> kept;
    for (std::string& line : state_->lines) {
        if (state_->apply_rule(classify_line(rules, line), line)) {
            kept.push_back(std::move(line));
        } else {
            state_->queued_chars -= line.size();
        }
    }
    state_->lines.swap(kept);
    if (state_->input_ended) {
        *state_->stop_flag = true;
    }
}

void InputQueue::end_search() {
    std::lock_guard<std::mutex> hold(state_->mutex);
    state_->rules = nullptr;
}
