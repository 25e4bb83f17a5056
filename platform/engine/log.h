// The debug and error logs, handed as plain lines to sinks, and their capture for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Error };

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    void debug(std::string_view line);
    void error(std::string_view line);
    // An error from a place that may fail again every frame (a component's hook, a tap): the
    // first "<place>: <what>" is written, the same one again is only counted until
    // write_repeat_counts.
    void fault(std::string_view place, std::string_view what);
    // Writes "<line> … repeated N times" for each fault counted since it was written, and
    // forgets them, so the next one is written in full again.
    void write_repeat_counts();
    // Every later line goes to the sink as well; returns an id for remove_sink. A sink may log:
    // its line reaches every sink before the call returns.
    int add_sink(Sink sink);
    void remove_sink(int id);

  private:
    void write(LogLevel level, std::string_view line);
    // Held while the sinks run, so a sink is never removed under another thread's line; the same
    // thread may come back in through a sink that logs.
    std::recursive_mutex mutex_;
    // How many lines are being delivered on the thread holding the lock: a sink that logs on
    // every line would otherwise never return.
    int depth_ = 0;
    int next_id_ = 0;
    std::vector<std::pair<int, std::shared_ptr<const Sink>>> sinks_;
    // Faults written since the last count, with how often each came again, in first-seen order.
    std::vector<std::pair<std::string, uint64_t>> repeats_;
    std::unordered_map<std::string, std::size_t> repeat_index_;
};

// Collects log lines for tests while it lives.
class LogCapture {
  public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> debug_lines() const;
    std::vector<std::string> error_lines() const;
    // Whether any captured line, debug or error, holds this text.
    bool contains(std::string_view text) const;

  private:
    Log& log_;
    int id_;
    mutable std::mutex mutex_;
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

}  // namespace engine
