// The debug and error logs: plain lines handed to every sink, and the capture used by tests.
#include <algorithm>
#include <string>

#include "platform/engine.h"

namespace engine {

namespace {

// Lines logged by sinks from inside their own delivery, nested deeper than this, are dropped.
constexpr int kDeepestNesting = 4;
// Past this many different faults waiting for their count, the counts are written early.
constexpr std::size_t kMostCountedFaults = 256;

// 3599 reads "3,599".
std::string grouped(uint64_t n) {
    std::string digits = std::to_string(n);
    for (auto i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), 1, ',');
    }
    return digits;
}

}  // namespace

void Log::debug(std::string_view line) {
    write(LogLevel::Debug, line);
}

void Log::error(std::string_view line) {
    write(LogLevel::Error, line);
}

void Log::fault(std::string_view place, std::string_view what) {
    std::string line(place);
    line += ": ";
    line += what;
    std::lock_guard lock(mutex_);
    if (const auto it = repeat_index_.find(line); it != repeat_index_.end()) {
        ++repeats_[it->second].second;
        return;
    }
    if (repeats_.size() >= kMostCountedFaults) {
        write_repeat_counts();
    }
    repeat_index_.emplace(line, repeats_.size());
    repeats_.emplace_back(line, 0);
    write(LogLevel::Error, line);
}

void Log::write_repeat_counts() {
    std::lock_guard lock(mutex_);
    const auto counted = std::exchange(repeats_, {});
    repeat_index_.clear();
    for (const auto& [line, times] : counted) {
        if (times > 0) {
            write(LogLevel::Error,
                  line + " … repeated " + grouped(times) + (times == 1 ? " time" : " times"));
        }
    }
}

int Log::add_sink(Sink sink) {
    std::lock_guard lock(mutex_);
    const int id = next_id_++;
    sinks_.emplace_back(id, std::make_shared<const Sink>(std::move(sink)));
    return id;
}

void Log::remove_sink(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

// Services log from their worker threads too. The walk runs over a copy of the list, so a sink
// may add or remove sinks (itself too) while it writes.
void Log::write(LogLevel level, std::string_view line) {
    std::lock_guard lock(mutex_);
    if (depth_ >= kDeepestNesting) {
        return;
    }
    struct Nesting {
        int& depth;
        explicit Nesting(int& d) : depth(++d) {}
        ~Nesting() { --depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
    } nesting(depth_);
    const auto sinks = sinks_;
    for (const auto& [id, sink] : sinks) {
        (*sink)(level, line);
    }
}
LogCapture::LogCapture(Log& log)
    : log_(log), id_(log.add_sink([this](LogLevel level, std::string_view line) {
          std::lock_guard lock(mutex_);
          lines_.emplace_back(level, std::string(line));
      })) {}

LogCapture::~LogCapture() {
    log_.remove_sink(id_);
}

std::vector<std::string> LogCapture::debug_lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [level, line] : lines_) {
        if (level == LogLevel::Debug) {
            out.push_back(line);
        }
    }
    return out;
}

std::vector<std::string> LogCapture::error_lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [level, line] : lines_) {
        if (level == LogLevel::Error) {
            out.push_back(line);
        }
    }
    return out;
}

bool LogCapture::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [text](const auto& entry) {
        return entry.second.find(text) != std::string::npos;
    });
}

}  // namespace engine
