// Log sinks of the application: the log file, rotated at a bounded size, and standard error.
#include "app/log_sinks.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

const char* level_name(engine::LogLevel level) {
    return level == engine::LogLevel::Error ? "error" : "debug";
}

}  // namespace

LogFile::LogFile(engine::Log& log, const std::string& path, uint64_t max_bytes)
    : log_(log), path_(path), max_bytes_(max_bytes), file_(path, std::ios::app) {
    std::error_code ec;
    const auto existing = std::filesystem::file_size(path_, ec);
    size_ = ec ? 0 : static_cast<uint64_t>(existing);
    if (file_) {
        sink_ = log_.add_sink(
            [this](engine::LogLevel level, std::string_view line) { write(level, line); });
    }
}

LogFile::~LogFile() {
    if (sink_ >= 0) {
        log_.remove_sink(sink_);
    }
}

void LogFile::write(engine::LogLevel level, std::string_view line) {
    const std::string_view name = level_name(level);
    const uint64_t bytes = name.size() + 2 + line.size() + 1;
    if (size_ > 0 && size_ + bytes > max_bytes_) {
        rotate();
    }
    if (!file_) {
        return;
    }
    file_ << name << ": " << line << '\n';
    size_ += bytes;
    // Errors reach the disk at once so a crash right after still leaves them.
    if (level == engine::LogLevel::Error) {
        file_.flush();
    }
}

// The previous file is kept whole as .1 and the new one starts empty; a failed rename leaves
// the old file to be started over, never the log growing without bound.
void LogFile::rotate() {
    file_.close();
    std::error_code ec;
    std::filesystem::rename(path_, path_ + ".1", ec);
    file_.open(path_, ec ? std::ios::trunc : std::ios::app);
    size_ = 0;
}

void add_stderr_sink(engine::Log& log) {
    log.add_sink([](engine::LogLevel level, std::string_view line) {
        std::cerr << level_name(level) << ": " << line << '\n';
    });
}
