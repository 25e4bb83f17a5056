// Where the game's log lines go: standard error with --verbose, and a file in the data dir.
#pragma once

#include <fstream>
#include <string>

#include "platform/engine.h"

// Appends every log line to `<data dir>/shopstreet.log` while it lives.
class LogFile {
  public:
    LogFile(engine::Log& log, const std::string& path);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

  private:
    engine::Log& log_;
    std::ofstream file_;
    int sink_ = -1;
};

// Copies every log line to standard error.
void add_stderr_sink(engine::Log& log);
