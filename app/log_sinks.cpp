// Log sinks of the application: the log file and standard error.
#include "app/log_sinks.h"

#include <iostream>

namespace {

const char* level_name(engine::LogLevel level) {
    return level == engine::LogLevel::Error ? "error" : "debug";
}

}  // namespace

LogFile::LogFile(engine::Log& log, const std::string& path)
    : log_(log), file_(path, std::ios::app) {
    if (file_) {
        sink_ = log_.add_sink([this](engine::LogLevel level, std::string_view line) {
            file_ << level_name(level) << ": " << line << '\n';
            // Errors reach the disk at once so a crash right after still leaves them.
            if (level == engine::LogLevel::Error) {
                file_.flush();
            }
        });
    }
}

LogFile::~LogFile() {
    if (sink_ >= 0) {
        log_.remove_sink(sink_);
    }
}

void add_stderr_sink(engine::Log& log) {
    log.add_sink([](engine::LogLevel level, std::string_view line) {
        std::cerr << level_name(level) << ": " << line << '\n';
    });
}
