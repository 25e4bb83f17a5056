// Where the game's log lines go: standard error with --verbose, and a file in the data dir.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/engine.h"

// Appends every log line to `<data dir>/shopstreet.log` while it lives. When the file would
// grow past `max_bytes` it becomes shopstreet.log.1 (replacing the one before) and a new file
// starts, so a game that logs without end keeps at most twice that on the disk.
class LogFile {
  public:
    static constexpr uint64_t kMaxBytes = 1024 * 1024;

    LogFile(engine::Log& log, const std::string& path, uint64_t max_bytes = kMaxBytes);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

  private:
    void write(engine::LogLevel level, std::string_view line);
    void rotate();

    engine::Log& log_;
    std::string path_;
    uint64_t max_bytes_;
    uint64_t size_ = 0;
    std::ofstream file_;
    int sink_ = -1;
};

// Copies every log line to standard error.
void add_stderr_sink(engine::Log& log);
