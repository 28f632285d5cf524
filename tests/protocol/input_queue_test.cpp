// The protocol input thread driven through a pipe: line splitting, hostile bytes, the lines
// acted on during a search (UCI and XBoard), the end of input and shutdown.
#include "protocol/input_queue.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// Generous bound for anything the reading thread must do; reached only when it fails.
constexpr auto PATIENCE = 10s;

// A queue reading one pipe and writing its replies into another.
class QueueFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        int in_pipe[2];
        int out_pipe[2];
        ASSERT_EQ(pipe(in_pipe), 0);
        ASSERT_EQ(pipe(out_pipe), 0);
        in_        = fdopen(in_pipe[0], "r");
        writer_fd_ = in_pipe[1];
        out_       = fdopen(out_pipe[1], "w");
        reply_fd_  = out_pipe[0];
        channel_   = std::make_unique<OutputChannel>(out_);
        queue_     = std::make_unique<InputQueue>(in_, *channel_, stop_, &status_);
    }
    void TearDown() override {
        queue_.reset();
        close_writer();
        std::fclose(in_);
        std::fclose(out_);
        close(reply_fd_);
    }

    void send(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(writer_fd_, text.data() + done, text.size() - done);
            ASSERT_GT(n, 0);
            done += static_cast<std::size_t>(n);
        }
    }
    void close_writer() {
        if (writer_fd_ >= 0) {
            close(writer_fd_);
            writer_fd_ = -1;
        }
    }
    std::vector<std::string> all_lines() {
        std::vector<std::string> lines;
        std::string line;
        while (queue_->next_line(line)) {
            lines.push_back(line);
        }
        return lines;
    }
    // Waits until `condition` holds; false when it never does.
    template <typename Condition> bool eventually(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Everything written to the reply pipe within a short wait.
    std::string replies() {
        std::string text;
        pollfd watched{reply_fd_, POLLIN, 0};
        while (poll(&watched, 1, 200) > 0) {
            char buffer[256];
            const ssize_t n = read(reply_fd_, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    std::FILE* in_  = nullptr;
    std::FILE* out_ = nullptr;
    int writer_fd_  = -1;
    int reply_fd_   = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> status_{false};
    std::unique_ptr<OutputChannel> channel_;
    std::unique_ptr<InputQueue> queue_;
};

TEST_F(QueueFixture, SplitsLinesAtEveryKindOfLineEnd) {
    send("uci\nisready\r\nucinewgame\rgo depth 3\n\nposition\0startpos\nlast without end"s);
    close_writer();
    const std::vector<std::string> expected{
        "uci", "isready", "ucinewgame", "go depth 3", "", "position startpos", "last without end"};
    EXPECT_EQ(all_lines(), expected);
    std::string line = "untouched";
    EXPECT_FALSE(queue_->next_line(line)) << "the end of input is reported again";
}

// The engine's own queue reads lines as the console's reader does: only "\n" ends one, and a
// "\r" or a NUL byte stays where it was (a console script must read as it always has).
TEST(InputQueueNewlineOnly, KeepsEveryByteButTheNewline) {
    int in_pipe[2];
    ASSERT_EQ(pipe(in_pipe), 0);
    std::FILE* in = fdopen(in_pipe[0], "r");
    std::atomic<bool> stop{false};
    OutputChannel channel(stdout);
    {
        InputQueue queue(in, channel, stop, nullptr, LineSplitting::NEWLINE_ONLY);
        const std::string text = "isready\r\nsd\0 3\rgo\n\nlast"s;
        ASSERT_EQ(write(in_pipe[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(in_pipe[1]);
        std::vector<std::string> lines;
        for (std::string line; queue.next_line(line);) {
            lines.push_back(line);
        }
        const std::vector<std::string> expected{"isready\r", "sd\0 3\rgo"s, "", "last"};
        EXPECT_EQ(lines, expected);
    }
    std::fclose(in);
}

// A long line (a UCI move list of a long game) comes whole; a line past the limit is refused
// whole, as OVERLONG_LINE, and never in part.
TEST_F(QueueFixture, LongLinesComeWholeAndOverlongOnesAreRefusedWhole) {
    const std::string long_line = "position startpos moves" + std::string(200000, ' ') + "e2e4";
    std::thread writer([this, &long_line] {
        send(long_line + "\n" + std::string(MAX_LINE_CHARS + 5000, 'x') + "\nnext\n" +
             std::string(MAX_LINE_CHARS + 1, 'y'));
        close_writer();
    });
    const std::vector<std::string> lines = all_lines();
    writer.join();
    const std::vector<std::string> expected{long_line, std::string(OVERLONG_LINE), "next",
                                            std::string(OVERLONG_LINE)};
    EXPECT_EQ(lines, expected);
}

TEST_F(QueueFixture, BinaryGarbageGivesBoundedLinesWithoutNulBytes) {
    std::string garbage;
    unsigned seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        garbage.push_back(static_cast<char>(seed >> 16));
    }
    std::thread writer([this, &garbage] {
        send(garbage + "\nquit\n");
        close_writer();
    });
    const std::vector<std::string> lines = all_lines();
    writer.join();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "quit");
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), MAX_LINE_CHARS);
        EXPECT_EQ(line.find('\0'), std::string::npos);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.find('\r'), std::string::npos);
    }
}

TEST_F(QueueFixture, UciSearchActsOnStopIsreadyAndQuitAtOnce) {
    queue_->begin_search(uci_search_rules());
    send("isready\n");
    EXPECT_EQ(replies(), "readyok\n") << "answered while nobody takes lines";
    EXPECT_FALSE(stop_);
    send("debug on\nstop\n");
    ASSERT_TRUE(eventually([this] { return stop_.load(); }));
    stop_ = false;
    send("quit\n");
    ASSERT_TRUE(eventually([this] { return stop_.load(); }));
    queue_->end_search();
    send("isready\n");
    close_writer();
    // stop and the first isready are done with; quit waits for the loop after the search.
    const std::vector<std::string> expected{"debug on", "quit", "isready"};
    EXPECT_EQ(all_lines(), expected);
    EXPECT_EQ(replies(), "") << "isready outside a search is the command loop's to answer";
}

TEST_F(QueueFixture, LinesWaitingWhenTheSearchBeginsAreActedOn) {
    // "go" was taken by the loop; these came right behind it, before the search began.
    send("isready\nstop\nposition startpos\n");
    ASSERT_TRUE(eventually([this] { return queue_->waiting_lines() == 3; }));
    EXPECT_FALSE(stop_);
    queue_->begin_search(uci_search_rules());
    EXPECT_TRUE(stop_) << "a stop just behind go must not be lost";
    EXPECT_EQ(replies(), "readyok\n");
    queue_->end_search();
    close_writer();
    EXPECT_EQ(all_lines(), std::vector<std::string>{"position startpos"});
}

TEST_F(QueueFixture, XboardMoveSearchStopsOnMoveNowButLetsPingWait) {
    queue_->begin_search(xboard_move_search_rules());
    send("ping 7\npost\n");
    ASSERT_TRUE(eventually([this] { return queue_->waiting_lines() == 2; }));
    EXPECT_FALSE(stop_) << "ping is answered after the move, it does not cut the search";
    send("?\n");
    ASSERT_TRUE(eventually([this] { return stop_.load(); }));
    stop_ = false;
    send("force\n");
    ASSERT_TRUE(eventually([this] { return stop_.load(); }));
    queue_->end_search();
    close_writer();
    const std::vector<std::string> expected{"ping 7", "post", "force"};
    EXPECT_EQ(all_lines(), expected);
}

// A script written ahead (as a transcript is) runs as it would line by line: under the
// XBoard move rules, lines that had arrived when the search began and the end of the input
// leave the search alone; a "?" written while it runs still moves at once.
TEST_F(QueueFixture, XboardMoveSearchLeavesReadAheadToTheLoop) {
    send("new\n?\nforce\n");
    ASSERT_TRUE(eventually([this] { return queue_->waiting_lines() == 3; }));
    queue_->begin_search(xboard_move_search_rules());
    EXPECT_FALSE(stop_) << "lines written before the search began";
    send("?\n");
    ASSERT_TRUE(eventually([this] { return stop_.load(); }));
    stop_ = false;
    close_writer();
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(stop_) << "the end of a script does not cut its last search";
    queue_->end_search();
    const std::vector<std::string> expected{"new", "?", "force"};
    EXPECT_EQ(all_lines(), expected);
}

TEST_F(QueueFixture, XboardAnalysisKeepsSearchingOnStatusRequests) {
    queue_->begin_search(xboard_analysis_rules());
    send(".\n");
    ASSERT_TRUE(eventually([this] { return status_.load(); }));
    send("?\n");
    EXPECT_EQ(queue_->waiting_lines(), 0u);
    EXPECT_FALSE(stop_) << "a status request must not end the analysis";
    send("e2e4\n");
    ASSERT_TRUE(eventually([this] { return stop_.load(); }));
    stop_ = false;
    send("exit\n");
    ASSERT_TRUE(eventually([this] { return stop_.load(); }));
    queue_->end_search();
    close_writer();
    const std::vector<std::string> expected{"e2e4", "exit"};
    EXPECT_EQ(all_lines(), expected);
}

// Rules with a judge of their own: "ping" is answered at once while nothing has stopped the
// search, and waits behind a line that has (its answer must come after that line's).
LineAction judge_pings(std::string_view line) {
    if (line.starts_with("ping")) {
        return LineAction::ANSWER_PONG;
    }
    return line == "stop" ? LineAction::STOP_AND_QUEUE : LineAction::QUEUE;
}

TEST_F(QueueFixture, PingIsAnsweredAtOnceUntilALineStopsTheSearch) {
    const SearchInputRules rules{{}, LineAction::QUEUE, false, judge_pings};
    queue_->begin_search(rules);
    send("ping 12\ntime 500\nping\n");
    EXPECT_EQ(replies(), "pong 12\npong\n") << "answered while nobody takes lines";
    send("stop\nping 13\n");
    ASSERT_TRUE(eventually([this] { return stop_.load(); }));
    EXPECT_EQ(replies(), "");
    queue_->end_search();
    close_writer();
    const std::vector<std::string> expected{"time 500", "stop", "ping 13"};
    EXPECT_EQ(all_lines(), expected);
}

TEST_F(QueueFixture, EndOfInputStopsARunningSearch) {
    queue_->begin_search(uci_search_rules());
    send("go infinite\n");
    close_writer();
    ASSERT_TRUE(eventually([this] { return stop_.load(); }));
    queue_->end_search();
    EXPECT_EQ(all_lines(), std::vector<std::string>{"go infinite"});
}

// The descriptor may be shared with a shell or the next program: its flags never change,
// and shutdown still wakes a thread waiting for input.
TEST_F(QueueFixture, ShutdownJoinsAThreadWaitingForInputAndTheDescriptorIsLeftAlone) {
    const int fd    = fileno(in_);
    const int flags = fcntl(fd, F_GETFL);
    send("uci\n");
    ASSERT_TRUE(eventually([this] { return queue_->waiting_lines() == 1; }));
    EXPECT_EQ(fcntl(fd, F_GETFL), flags) << "while the queue reads";
    queue_->shutdown();  // the writer is still open: the thread is woken, not left blocked
    EXPECT_EQ(fcntl(fd, F_GETFL), flags);
    EXPECT_EQ(all_lines(), std::vector<std::string>{"uci"});
    queue_->shutdown();  // twice is harmless
}

// A front end that goes away while the engine thinks (at the console, under XBoard on its
// move) ends the think: nobody is left to read the move.
TEST_F(QueueFixture, EndOfInputDuringAThinkStopsIt) {
    queue_->begin_search(xboard_move_search_rules());
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(stop_);
    close_writer();
    EXPECT_TRUE(eventually([this] { return stop_.load(); }));
    queue_->end_search();
}

TEST_F(QueueFixture, EndOfInputDuringAConsoleThinkStopsIt) {
    send("go\n");
    ASSERT_TRUE(eventually([this] { return queue_->waiting_lines() == 1; }));
    queue_->begin_search(console_search_rules());
    send("hint\nundo\n");
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(stop_) << "lines wait for the move at the console";
    close_writer();
    EXPECT_TRUE(eventually([this] { return stop_.load(); }));
    queue_->end_search();
    const std::vector<std::string> expected{"go", "hint", "undo"};
    EXPECT_EQ(all_lines(), expected);
}

TEST_F(QueueFixture, AFloodWhileNobodyReadsStaysWithinTheBound) {
    const std::string line(999, 'y');
    std::thread writer([this, &line] {
        for (std::size_t sent = 0; sent < 2 * MAX_QUEUED_CHARS; sent += line.size() + 1) {
            send(line + "\n");
        }
        close_writer();
    });
    writer.join();  // the reading thread drained the pipe although no line was taken
    // Without a bound the queue would now hold nearly twice the bound; with it, at most the
    // bound and (the pipe being drained) close to it.
    const std::size_t line_chars = line.size();
    ASSERT_TRUE(eventually(
        [&] { return queue_->waiting_lines() * line_chars > MAX_QUEUED_CHARS - 70000; }));
    EXPECT_LE(queue_->waiting_lines() * line_chars, MAX_QUEUED_CHARS);
    EXPECT_EQ(all_lines().back(), line);
}

TEST(ClassifyLine, FirstWordDecidesUnderEachRuleSet) {
    struct Case {
        const SearchInputRules& rules;
        const char* line;
        LineAction action;
    };
    const Case cases[] = {
        {uci_search_rules(), "stop", LineAction::STOP_AND_DROP},
        {uci_search_rules(), "  stop  \t", LineAction::STOP_AND_DROP},
        {uci_search_rules(), "stopper", LineAction::QUEUE},
        {uci_search_rules(), "quit", LineAction::STOP_AND_QUEUE},
        {uci_search_rules(), "isready", LineAction::ANSWER_READYOK},
        {uci_search_rules(), "position startpos", LineAction::QUEUE},
        {uci_search_rules(), "", LineAction::QUEUE},
        {xboard_move_search_rules(), "?", LineAction::STOP_AND_DROP},
        {xboard_move_search_rules(), "result 1-0 {White mates}", LineAction::STOP_AND_QUEUE},
        {xboard_move_search_rules(), "ping 3", LineAction::QUEUE},
        {xboard_move_search_rules(), "time 3000", LineAction::QUEUE},
        {xboard_analysis_rules(), ".", LineAction::STATUS_AND_DROP},
        {xboard_analysis_rules(), "?", LineAction::DROP},
        {xboard_analysis_rules(), "undo", LineAction::STOP_AND_QUEUE},
        {xboard_analysis_rules(), "exit", LineAction::STOP_AND_QUEUE},
        {xboard_analysis_rules(), "   ", LineAction::QUEUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("line \"") + c.line + "\"");
        EXPECT_EQ(classify_line(c.rules, c.line), c.action);
    }
}

}  // namespace
