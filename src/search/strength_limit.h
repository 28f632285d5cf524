// Limited strength: the full search made weaker to play at a stated Elo. A level gives a node
// budget per move, at the weaker levels a depth cap, and a number of best root lines among
// which the move is picked with a bias towards the best one and some random noise (so that
// the weakened engine errs now and then, as a weaker player does, rather than always playing
// the same too-shallow move).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

constexpr int MIN_LIMITED_ELO     = 1320;
constexpr int MAX_LIMITED_ELO     = 2400;
constexpr int DEFAULT_LIMITED_ELO = 1500;

// What one limited search may use and how loosely it picks its move.
struct StrengthPlan {
    int64_t nodes = 0;      // the node budget of one move
    int max_depth = 0;      // the deepest iteration; 0 for no cap
    int lines     = 1;      // root lines searched to pick from
    int weakness  = 0;      // 0 (always the best line) to 128 (any of the lines alike)
    bool network  = false;  // scored by the evaluation network, else by the hand-written weights
};

// The plan for `elo`, clamped to MIN_LIMITED_ELO..MAX_LIMITED_ELO.
StrengthPlan strength_plan_for(int elo);

// One searched root line as the pick sees it.
struct LineScore {
    int score_cp   = 0;
    int mate_moves = 0;  // +N we mate in N moves, -N we are mated in N, 0 none seen
};

// A small seeded generator of its own, so that a seeded limited search repeats itself.
class StrengthRandom {
  public:
    explicit StrengthRandom(uint64_t seed = 1) : state_(seed) {}
    void seed(uint64_t seed) { state_ = seed; }
    uint32_t next();  // splitmix64, upper half

  private:
    uint64_t state_;
};

// The index of the line to play among `lines` (best first, at least one): each line's score
// is pushed towards the best by `weakness`/128 of its gap, plus a random part of up to
// `weakness`/128 of the spread of the scores (at most a pawn); the highest pushed score wins.
// A mate we can force is never passed over, and a line that is mated loses to any other.
std::size_t pick_line(const std::vector<LineScore>& lines, int weakness, StrengthRandom& random);

// The limit a front end sets: UCI_LimitStrength with UCI_Elo, XBoard's options, the console's
// "elo" command. Off at start-up.
class StrengthLimit {
  public:
    bool enabled() const { return enabled_; }
    void set_enabled(bool on) { enabled_ = on; }
    int elo() const { return elo_; }
    // False (and nothing changes) for an Elo outside MIN_LIMITED_ELO..MAX_LIMITED_ELO.
    bool set_elo(int64_t elo);
    // The same from text: whole decimal digits only, else false and nothing changes.
    bool set_elo_text(std::string_view text);
    StrengthPlan plan() const { return strength_plan_for(elo_); }
    // Seeds the pick (the engine seeds it from the clock at start-up).
    void seed(uint64_t seed) { random_.seed(seed); }
    StrengthRandom& random() { return random_; }
    // Off, at the default Elo, seeded from the clock.
    void reset();

  private:
    bool enabled_ = false;
    int elo_      = DEFAULT_LIMITED_ELO;
    StrengthRandom random_;
};

extern StrengthLimit strength_limit;
