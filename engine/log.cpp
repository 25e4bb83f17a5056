// The debug and error logs: plain lines handed to every sink, and the capture used by tests.
#include <algorithm>

#include "platform/engine.h"

namespace engine {

void Log::debug(std::string_view line) {
    write(LogLevel::Debug, line);
}

void Log::error(std::string_view line) {
    write(LogLevel::Error, line);
}

int Log::add_sink(Sink sink) {
    std::lock_guard lock(mutex_);
    const int id = next_id_++;
    sinks_.emplace_back(id, std::move(sink));
    return id;
}

void Log::remove_sink(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

// Services log from their worker threads too; the lock keeps a sink from being removed while
// it writes.
void Log::write(LogLevel level, std::string_view line) {
    std::lock_guard lock(mutex_);
    for (const auto& [id, sink] : sinks_) {
        sink(level, line);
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
