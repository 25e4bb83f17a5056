// Starts the game with pipes on its input and output, feeds it lines and kills it with SIGKILL.
#include "tools/soak/game_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace soak {

// Runs a child process behind two pipes, so the caller can write lines to it, read its answers
// with a deadline and end it at a chosen moment. The constructor leaves pid_ at -1 when a pipe or
// the fork fails, which started() reports. kill_now only sends the signal; wait must follow to
// collect the process and learn how it ended. The destructor does both if the caller has not.
GameProcess::GameProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& stderr_path) {
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        return;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    const int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer into argv_text, which must stay unchanged and alive until execv.
    for (std::string& a : argv_text) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // dup2 makes copies without the close-on-exec flag, so these standard streams survive
        // execv while the original pipe ends close.
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        if (err >= 0) {
            dup2(err, STDERR_FILENO);
        }
        // An ignored signal stays ignored across execv, and main ignores SIGPIPE for itself, so
        // the default is restored for the game.
        signal(SIGPIPE, SIG_DFL);
        execv(program.c_str(), argv.data());
        // Reached only if execv fails; started() is still true then, and wait() reports "exit
        // 127".
        _exit(127);
    }
    close(in[0]);
    // If the parent kept this write end open, reading would never meet the end of output after the
    // game dies.
    close(out[1]);
    if (err >= 0) {
        close(err);
    }
    if (pid_ < 0) {
        close(in[1]);
        close(out[0]);
        return;
    }
    in_ = in[1];
    out_ = out[0];
}

GameProcess::~GameProcess() {
    if (pid_ > 0 && !reaped_) {
        kill_now();
        wait();
    }
    if (in_ >= 0) {
        close(in_);
    }
    if (out_ >= 0) {
        close(out_);
    }
}

bool GameProcess::send(const std::string& lines) {
    std::size_t done = 0;
    while (done < lines.size()) {
        // A pipe may take only part of the text, so writing resumes from the bytes already done.
        const ssize_t n = write(in_, lines.data() + done, lines.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> GameProcess::next_state(Clock::time_point deadline, bool& timed_out) {
    timed_out = false;
    for (;;) {
        // Buffered complete lines are served before the deadline is looked at, and those not
        // opening with a brace are dropped.
        for (auto newline = buffer_.find('\n'); newline != std::string::npos;
             newline = buffer_.find('\n')) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            if (!line.empty() && line.front() == '{') {
                return line;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            return std::nullopt;
        }
        pollfd p{out_, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            // Going round again lets the deadline test above set timed_out.
            continue;
        }
        char chunk[65536];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return std::nullopt;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

void GameProcess::kill_now() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
    }
}

std::string GameProcess::wait() {
    if (pid_ <= 0) {
        return "never started";
    }
    // A process can be collected only once, so later calls repeat the stored answer.
    if (reaped_) {
        return ended_;
    }
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    if (WIFSIGNALED(status)) {
        sigkill_ = WTERMSIG(status) == SIGKILL;
        ended_ = sigkill_ ? "killed" : "signal " + std::to_string(WTERMSIG(status));
    } else {
        ended_ = "exit " + std::to_string(WEXITSTATUS(status));
    }
    return ended_;
}

}  // namespace soak
