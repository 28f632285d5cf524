// XBoard's thinking lines and hint, built from the search's iteration reports.
#include "game/xboard_output.h"

#include "protocol/report_format.h"

#include <cstdio>

// Turns the search's iteration reports into XBoard text and prints it, flushing after each line
// because output to a pipe is otherwise held in a buffer.
std::string xboard_thinking_text(const IterationInfo& info) {
    SearchReport report;
    report.depth      = info.depth;
    report.seldepth   = info.seldepth;
    report.score_cp   = info.score_cp;
    report.mate_moves = info.mate_moves;
    // A negative count would wrap to a huge unsigned value, so it becomes 0.
    report.nodes      = info.nodes > 0 ? static_cast<uint64_t>(info.nodes) : 0;
    // Centiseconds to milliseconds: 250 becomes 2500.
    report.elapsed_ms = int64_t{info.elapsed} * 10;
    for (const Move& move : info.pv) {
        // Room for five characters, as in "e7e8q", and the terminator.
        char text[6];
        move_to_text(move, text);
        report.pv.emplace_back(text);
    }
    return format_xboard_thinking(report);
}

void print_xboard_thinking(const IterationInfo& info) {
    std::printf("%s\n", xboard_thinking_text(info).c_str());
    std::fflush(stdout);
}

void print_xboard_book_line(const char* move_text) {
    std::printf("0 0 0 0 (book) %s\n", move_text);
    std::fflush(stdout);
}

void print_xboard_hint(const char* move_text) {
    std::printf("Hint: %s\n", move_text);
    std::fflush(stdout);
}
