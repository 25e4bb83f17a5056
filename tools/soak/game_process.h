// One run of the game as the kill storm drives it: lines in, answers out, SIGKILL from outside.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace soak {

using Clock = std::chrono::steady_clock;

class GameProcess {
  public:
    // Starts `program` with `args`; its standard error goes to `stderr_path`.
    GameProcess(const std::string& program, const std::vector<std::string>& args,
                const std::string& stderr_path);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // False once the game has stopped reading.
    bool send(const std::string& lines);
    // The next line the game prints that opens with `{` (a `state` line), or nothing when the
    // deadline passes (`timed_out`) or the game closed its output first.
    std::optional<std::string> next_state(Clock::time_point deadline, bool& timed_out);
    void kill_now();
    // Waits for the end and describes it: "killed", "exit 0", "signal 6"...
    std::string wait();
    bool ended_by_sigkill() const { return sigkill_; }

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool reaped_ = false;
    std::string ended_;
    bool sigkill_ = false;
};

}  // namespace soak
