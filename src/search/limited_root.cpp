// The limited search's plan applied to the full search's limits, and its pick.
#include "search/limited_root.h"

#include <algorithm>

// Applies a strength plan around one search: narrow comes before it, keep takes in each reported
// line, and pick chooses among those lines afterwards. A limit of 0 means none, so narrow takes
// the minimum only when both sides set one.
FullSearchLimits LimitedRoot::narrow(FullSearchLimits limits) const {
    if (plan_.nodes > 0) {
        limits.max_nodes =
            limits.max_nodes > 0 ? std::min(limits.max_nodes, plan_.nodes) : plan_.nodes;
    }
    if (plan_.max_depth > 0) {
        limits.max_depth =
            limits.max_depth > 0 ? std::min(limits.max_depth, plan_.max_depth) : plan_.max_depth;
    }
    limits.lines   = std::max(limits.lines, plan_.lines);
    limits.network = plan_.network;
    return limits;
}

bool LimitedRoot::keep(const FullIteration& line) {
    if (line.line <= 1) {
        lines_.clear();
    }
    lines_.push_back(line);
    // The plan may search more lines than were asked for; the extra ones are kept for pick but not
    // shown.
    return line.line <= asked_;
}

FullSearchResult LimitedRoot::pick(FullSearchResult found, StrengthRandom& random) const {
    if (!found.has_move || lines_.size() < 2 || lines_.front().pv.empty() ||
        !same_move(lines_.front().pv.front(), found.best)) {
        return found;  // no choice, or a deeper unfinished iteration changed its mind
    }
    std::vector<LineScore> scores;
    for (const FullIteration& line : lines_) {
        scores.push_back({line.score_cp, line.mate_moves});
    }
    const std::size_t chosen = pick_line(scores, plan_.weakness, random);
    const FullIteration& it  = lines_[chosen];
    if (chosen == 0 || it.pv.empty()) {
        return found;
    }
    // Saved first because the chosen line's record overwrites found.last, node count included.
    const int64_t nodes = found.last.nodes;
    found.best          = it.pv.front();
    found.last          = it;
    found.last.nodes    = nodes;
    found.last.line     = 1;
    return found;
}
