// build/shopstreet-server run as a child process, the way it is deployed, stopped with SIGTERM.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace server_test {

class ServerProcess {
  public:
    // Starts the server with these arguments after the program's name; `port()` is 0 when it
    // did not say where it listens within ten seconds.
    explicit ServerProcess(std::vector<std::string> args) {
        int out[2];
        int err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) {
            return;
        }
        args.insert(args.begin(), SHOPSTREET_BINARY_DIR "/shopstreet-server");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]);
            ::close(err[0]);
            std::vector<char*> argv;
            for (std::string& arg : args) {
                argv.push_back(arg.data());
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            std::_Exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
        const std::string said = read_until(out_, "\n", std::chrono::seconds(10));
        const std::size_t colon = said.rfind(':');
        if (said.find("listening on") != std::string::npos && colon != std::string::npos) {
            port_ = std::atoi(said.c_str() + colon + 1);
        }
    }

    ~ServerProcess() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
        ::close(err_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }

    // Waits for the process to end; its exit status, or -1 when it did not end within ten seconds.
    int exit_status() {
        for (int i = 0; i < 1000 && !exited_; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            } else {
                ::usleep(10'000);
            }
        }
        return exit_status_;
    }

    // What the server wrote to its standard error so far.
    std::string error_output() { return read_until(err_, "", std::chrono::milliseconds(200)); }

  private:
    // Reads until `end` appears (or, when it is empty, until the stream is quiet or closed).
    static std::string read_until(int fd, const std::string& end, std::chrono::milliseconds limit) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (end.empty() || text.find(end) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd wait{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
                break;
            }
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    int port_ = 0;
    bool exited_ = false;
    int exit_status_ = -1;
};

}  // namespace server_test
