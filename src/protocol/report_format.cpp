// The iteration report on the wire: score conversion from the search's units and mate
// distances, and the UCI and XBoard line formats.
#include "protocol/report_format.h"

#include <algorithm>

namespace {

// Puts the blank before each move except the first, so the text has no blank at either end and is
// empty for an empty line.
std::string joined_pv(const std::vector<std::string>& pv) {
    std::string text;
    for (const std::string& move : pv) {
        text.append(text.empty() ? "" : " ").append(move);
    }
    return text;
}

}  // namespace

// Lines are built by appending piece by piece (which also keeps GCC 12's -Wrestrict quiet
// about temporaries of operator+).
std::string format_uci_info(const SearchReport& report) {
    const int64_t elapsed = std::max<int64_t>(report.elapsed_ms, 0);
    // Multiplying before dividing keeps the precision: 12345 nodes in 50 ms give 246900. A time of
    // 0 counts as 1 ms, which avoids a division by zero.
    const uint64_t nps = report.nodes * 1000 / static_cast<uint64_t>(std::max<int64_t>(elapsed, 1));
    std::string line   = "info depth ";
    line.append(std::to_string(report.depth));
    // Never shown below the nominal depth: depth 12 with seldepth left at 0 prints 12.
    line.append(" seldepth ").append(std::to_string(std::max(report.seldepth, report.depth)));
    if (report.multipv > 0) {
        line.append(" multipv ").append(std::to_string(report.multipv));
    }
    // A mate distance replaces the centipawn score, so score_cp is not shown when both are set.
    if (report.mate_moves != 0) {
        line.append(" score mate ").append(std::to_string(report.mate_moves));
    } else {
        line.append(" score cp ").append(std::to_string(report.score_cp));
    }
    if (report.wdl) {
        line.append(" wdl ").append(std::to_string(report.wdl->win));
        line.append(" ").append(std::to_string(report.wdl->draw));
        line.append(" ").append(std::to_string(report.wdl->loss));
    }
    line.append(" nodes ").append(std::to_string(report.nodes));
    line.append(" nps ").append(std::to_string(nps));
    line.append(" time ").append(std::to_string(elapsed));
    line.append(" hashfull ").append(std::to_string(std::clamp(report.hashfull, 0, 1000)));
    if (!report.pv.empty()) {
        line.append(" pv ").append(joined_pv(report.pv));
    }
    return line;
}

std::string format_xboard_thinking(const SearchReport& report) {
    int64_t score = report.score_cp;
    // XBoard has one score field, so mates are moved outside the centipawn range: mate_moves 3
    // becomes 100003. In the negative case mate_moves already carries its sign, so -3 is added to
    // -100000 and gives -100003.
    if (report.mate_moves > 0) {
        score = XBOARD_MATE_BASE + report.mate_moves;
    } else if (report.mate_moves < 0) {
        score = -XBOARD_MATE_BASE + report.mate_moves;
    }
    // Whole centiseconds, rounded down: 1239 ms is sent as 123, and a negative time as 0.
    const int64_t centiseconds = std::max<int64_t>(report.elapsed_ms, 0) / 10;
    std::string line           = std::to_string(report.depth);
    line.append(" ").append(std::to_string(score));
    line.append(" ").append(std::to_string(centiseconds));
    line.append(" ").append(std::to_string(report.nodes));
    if (!report.pv.empty()) {
        line.append(" ").append(joined_pv(report.pv));
    }
    return line;
}
