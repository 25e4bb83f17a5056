// The pace of a bot's game: the first shop of each kind and level, and the figures of money
// and income over time, printed as the tables data/README.md quotes and checked against them.
#pragma once

#include <string>
#include <vector>

struct Milestone {
    std::string name;  // "Grocery Lv. 3"
    double seconds = 0;
};

// "1:02:03" for game seconds: hours, minutes, seconds, cut to whole seconds.
std::string clock_text(double seconds);

class PaceLog {
  public:
    // Records, at `seconds`, the kinds and levels on the street not seen before.
    void observe(double seconds, const std::vector<std::string>& names,
                 const std::vector<int>& levels);
    const std::vector<Milestone>& milestones() const { return milestones_; }

  private:
    std::vector<Milestone> milestones_;
};

// The figures of a long game: the longest wait between two purchases, the longest stretch
// without a new goal (a first shop of a kind and level, a move, a perk's first level) after the
// first hour, and the moves made.
class PaceWatch {
  public:
    void purchase(double seconds);
    void goal(double seconds);
    void move(double seconds);
    // "pace over 40:00:00: longest wait 7 min, longest stretch without a new goal 31 min,
    // resets 3", the game ending at `end`.
    std::string summary(double end) const;
    double longest_wait(double end) const;
    double longest_without_goal(double end) const;
    int resets() const { return resets_; }

  private:
    std::vector<double> purchases_;
    std::vector<double> goals_;
    int resets_ = 0;
};

// The milestone rows ("| Grocery Lv. 3 | 0:12:40 |") of a text such as data/README.md.
std::vector<Milestone> read_milestones(const std::string& text);

// Every milestone reached within `minutes` in `played`, or quoted in `quoted` within them, that
// moved by more than `tolerance` (0.2 for 20 %) from its quoted time; one line each. A quoted
// milestone the game did not reach counts only when the end of the game is already too late.
std::vector<std::string> pace_moves(const std::vector<Milestone>& quoted,
                                    const std::vector<Milestone>& played, double minutes,
                                    double tolerance);
