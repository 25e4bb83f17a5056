// The game's server in a child process of its own, for the server benchmarks: its memory is
// measured alone and its threads don't share a process with the clients. It serves until the
// pipe to it closes.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "server/game_server.h"
#include "server/server_options.h"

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
        ::close(control_);
        ::waitpid(pid_, nullptr, 0);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }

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
    int port_ = 0;
};
