// A full search under a strength limit: narrows its limits to the level's plan, keeps the
// lines of the last completed iteration, and picks the move to play among them.
#pragma once

#include "search/strength_limit.h"
#include "strong/search/search_records.h"

#include <functional>
#include <vector>

class LimitedRoot {
  public:
    // `asked_lines` is the number of lines the front end wants to see (MultiPV).
    LimitedRoot(const StrengthPlan& plan, int asked_lines) : plan_(plan), asked_(asked_lines) {}

    // The limits with the plan's node budget and depth cap (the tighter of each pair) and at
    // least the plan's lines.
    FullSearchLimits narrow(FullSearchLimits limits) const;

    // Keeps one reported line; true when the front end should see it too.
    bool keep(const FullIteration& line);

    // The result with the picked line's move and record in place of the best one's.
    FullSearchResult pick(FullSearchResult found, StrengthRandom& random) const;

  private:
    StrengthPlan plan_;
    int asked_;
    std::vector<FullIteration> lines_;  // of the latest iteration, best first
};
