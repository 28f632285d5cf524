// What one search iteration reports, and its forms on the wire: UCI's "info" line and XBoard's
// thinking line; with the conversion of the search's scores to centipawns and mate distances.
#pragma once

#include "search/search_result.h"
#include "search/wdl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// XBoard shows 100000 + N as a mate in N moves (and -100000 - N as mated in N).
constexpr int32_t XBOARD_MATE_BASE = 100000;

struct SearchReport {
    int depth          = 0;
    int seldepth       = 0;
    int multipv        = 0;  // the line's rank with several lines (MultiPV); 0: not shown
    int32_t score_cp   = 0;  // from the side to move's point of view
    int mate_moves     = 0;  // +N: mates in N moves; -N: mated in N moves; 0: no mate seen
    uint64_t nodes     = 0;
    int64_t elapsed_ms = 0;
    int hashfull       = 0;          // permille of the table in use
    std::vector<std::string> pv;     // moves in coordinate notation
    std::optional<WinDrawLoss> wdl;  // UCI_ShowWDL: the chances the score stands for
};

// "info depth D seldepth S [multipv K] score cp X|mate N [wdl W D L] nodes N nps N time T
// hashfull H pv m1 m2 ...";
// nps from a time of at least 1 ms; hashfull clamped to 0..1000; no "pv" for an empty line.
std::string format_uci_info(const SearchReport& report);

// "depth score time nodes pv": score in centipawns or XBOARD_MATE_BASE + N for mates, time in
// centiseconds; the line ends after the nodes when the pv is empty.
std::string format_xboard_thinking(const SearchReport& report);
