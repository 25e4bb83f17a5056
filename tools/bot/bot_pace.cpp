// Milestones of a bot's game, their table rows, and the comparison with the quoted figures.
#include "tools/bot/bot_pace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>

// 3723.9 is floored to 3723 and prints as 1:02:03. Minutes and seconds have two digits and hours
// as many as they need, the form read_milestones expects.
std::string clock_text(double seconds) {
    const long whole = std::lround(std::floor(seconds));
    char out[32];
    std::snprintf(out, sizeof out, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    return out;
}

void PaceLog::observe(double seconds, const std::vector<std::string>& names,
                      const std::vector<int>& levels) {
    for (std::size_t i = 0; i < names.size() && i < levels.size(); ++i) {
        if (levels[i] <= 0) {
            continue;
        }
        const std::string name = names[i] + " Lv. " + std::to_string(levels[i]);
        bool seen = false;
        for (const Milestone& m : milestones_) {
            seen = seen || m.name == name;
        }
        // Only the first sighting is kept, so a later shop of the same kind and level leaves the
        // recorded time alone.
        if (!seen) {
            milestones_.push_back({name, seconds});
        }
    }
}

void PaceWatch::purchase(double seconds) {
    purchases_.push_back(seconds);
}

void PaceWatch::goal(double seconds) {
    goals_.push_back(seconds);
}

void PaceWatch::move(double seconds) {
    resets_ += 1;
    goal(seconds);
}

namespace {

// The longest gap between `times` (in order) from `from` to `end`, in seconds.
double longest_gap(const std::vector<double>& times, double from, double end) {
    double last = from;
    double out = 0;
    for (const double t : times) {
        if (t >= from) {
            out = std::max(out, std::min(t, end) - last);
            last = std::max(last, t);
        }
    }
    return std::max(out, end - last);
}

}  // namespace

double PaceWatch::longest_wait(double end) const {
    return longest_gap(purchases_, 0, end);
}

double PaceWatch::longest_without_goal(double end) const {
    constexpr double kFirstHour = 3600;
    return end <= kFirstHour ? 0 : longest_gap(goals_, kFirstHour, end);
}

std::string PaceWatch::summary(double end) const {
    return "pace over " + clock_text(end) + ": longest wait " +
           std::to_string(std::lround(longest_wait(end) / 60)) +
           " min, longest stretch without a new goal " +
           std::to_string(std::lround(longest_without_goal(end) / 60)) + " min, resets " +
           std::to_string(resets_);
}

std::vector<Milestone> read_milestones(const std::string& text) {
    // Built once and kept, as compiling a regex is slow. Only the start of the row is anchored, so
    // further cells may follow the time.
    static const std::regex row(
        R"(^\| ([A-Za-z ]+ Lv\. [0-9]+) \| ([0-9]+):([0-9]{2}):([0-9]{2}) \|)");
    std::vector<Milestone> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_search(line, m, row)) {
            const double seconds = std::stod(m[2]) * 3600 + std::stod(m[3]) * 60 + std::stod(m[4]);
            out.push_back({m[1], seconds});
        }
    }
    return out;
}

namespace {

// The pointer leads into the list, so the list must outlive it unchanged. With duplicate names the
// first one counts.
const Milestone* named(const std::vector<Milestone>& list, const std::string& name) {
    for (const Milestone& m : list) {
        if (m.name == name) {
            return &m;
        }
    }
    return nullptr;
}

// Whether two times of one milestone lie within the tolerance of the quoted one. The first
// seconds of a game are counted from a floor of one minute, so a shop bought at 0:00:05 instead
// of 0:00:04 is no change of pace.
bool close(double quoted, double played, double tolerance) {
    // With a tolerance of 0.2, a quote of 0:00:04 allows 12 seconds either way and one of 0:12:40
    // allows 152.
    return std::fabs(played - quoted) <= tolerance * std::max(quoted, 60.0);
}

}  // namespace

std::vector<std::string> pace_moves(const std::vector<Milestone>& quoted,
                                    const std::vector<Milestone>& played, double minutes,
                                    double tolerance) {
    const double end = minutes * 60;
    std::vector<std::string> out;
    for (const Milestone& p : played) {
        // A milestone reached after the end is not judged here, and the second loop passes it over
        // too, since it finds the name in played.
        if (p.seconds > end) {
            continue;
        }
        const Milestone* q = named(quoted, p.name);
        if (q == nullptr) {
            out.push_back(p.name + ": reached at " + clock_text(p.seconds) + ", not quoted");
        } else if (!close(q->seconds, p.seconds, tolerance)) {
            out.push_back(p.name + ": reached at " + clock_text(p.seconds) + ", quoted " +
                          clock_text(q->seconds));
        }
    }
    for (const Milestone& q : quoted) {
        // With an end of 1800 s and a tolerance of 0.2, a milestone quoted at 1700 is let off, as
        // 100 is within 340; one quoted at 1400 is reported, as 400 exceeds 280.
        if (q.seconds <= end && named(played, q.name) == nullptr &&
            !close(q.seconds, end, tolerance)) {
            out.push_back(q.name + ": quoted " + clock_text(q.seconds) + ", not reached in " +
                          clock_text(end));
        }
    }
    return out;
}
