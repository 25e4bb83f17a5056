// The game's server in a child process of its own, so its memory is measured alone and its
// threads share no process with the clients: build/shopstreet-server run the way it is deployed
// and stopped with SIGTERM, or a server forked with options the command line does not offer,
// which serves until the pipe to it closes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "server/game_server.h"
#include "server/server_options.h"

namespace server_test {

// Options for a server that every benchmark client reaches from one loopback address, which
// stands in for many devices: no per-address or per-session limits, and idle players stay
// connected for the whole run.
inline server::ServerOptions unlimited_server_options(const std::string& db) {
    server::ServerOptions options;
    options.db_path = db;
    options.logins_per_minute = 0;
    options.writes_per_minute = 0;
    options.reads_per_minute = 0;
    options.connections_per_address = 0;
    options.keep_alive_seconds = 60;
    return options;
}

class ServerProcess {
  public:
    // Starts build/shopstreet-server with these arguments after the program's name; `port()` is
    // 0 when it did not say where it listens within ten seconds.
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

    // Forks a server with these options on a free loopback port; exits the program when it
    // does not start, as a benchmark without its server cannot go on.
    explicit ServerProcess(const server::ServerOptions& options) {
        int to_child[2];
        int from_child[2];
        // Close-on-exec, so that programs this process starts later (a throwaway PostgreSQL)
        // do not hold the control pipe open and keep the server from ever seeing it close.
        if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(to_child[1]);
            ::close(from_child[0]);
            serve(options, to_child[0], from_child[1]);
        }
        ::close(to_child[0]);
        ::close(from_child[1]);
        control_ = to_child[1];
        if (::read(from_child[0], &port_, sizeof port_) != sizeof port_ || port_ <= 0) {
            std::fprintf(stderr, "a server did not start\n");
            std::exit(1);
        }
        ::close(from_child[0]);
    }

    ~ServerProcess() {
        if (control_ >= 0) {
            ::close(control_);
            ::waitpid(pid_, nullptr, 0);
        } else if (pid_ > 0 && !exited_) {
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

    // The server's resident memory in MB, now ("VmRSS:") or at its peak ("VmHWM:").
    double rss_mb(const char* field = "VmRSS:") const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(field, 0) == 0) {
                return std::stod(line.substr(std::string(field).size())) / 1024.0;
            }
        }
        return 0;
    }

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

    [[noreturn]] static void serve(const server::ServerOptions& options, int control, int report) {
        int port = 0;
        {
            server::GameServer game_server(options);
            game_server.start("127.0.0.1", 0);
            port = game_server.port();
            if (::write(report, &port, sizeof port) != sizeof port) {
                std::_Exit(1);
            }
            char byte;
            while (::read(control, &byte, 1) > 0) {
            }
            game_server.stop();
        }
        std::_Exit(0);
    }

    pid_t pid_ = -1;
    int control_ = -1;
    int out_ = -1;
    int err_ = -1;
    int port_ = 0;
    bool exited_ = false;
    int exit_status_ = -1;
};

}  // namespace server_test
