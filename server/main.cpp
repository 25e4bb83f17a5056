// shopstreet-server: serves the game's time of day, accounts and leaderboard until told to stop.
#include <pthread.h>
#include <csignal>
#include <exception>
#include <iostream>

#include "server/command_line.h"
#include "server/game_server.h"

// Parses the command line, runs one GameServer and sleeps until SIGINT or SIGTERM, then stops it.
// Both signals are blocked before the server exists, because a new thread inherits the mask of the
// thread that makes it and sigwait() needs them blocked. The exit code is 2 for a bad command
// line, 1 when start() fails, and 0 after help or a normal stop.
int main(int argc, char** argv) {
    const auto parsed = server::parse_command_line(argc, argv);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::cerr << "shopstreet-server: " << *problem << "\n" << server::usage();
        return 2;
    }
    const auto& command = std::get<server::ServerCommand>(parsed);
    if (command.help) {
        std::cout << server::usage();
        return 0;
    }

    // Every thread started from here on leaves SIGINT and SIGTERM to the wait below.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    server::GameServer game_server(command.options);
    try {
        game_server.start(command.host, command.port);
    } catch (const std::exception& failure) {
        std::cerr << "shopstreet-server: " << failure.what() << "\n";
        return 1;
    }
    // The port comes from the server, since port 0 on the command line lets it pick one; an IPv6
    // host is bracketed, "::1" giving "[::1]".
    std::cout << "shopstreet-server listening on " << (game_server.secure() ? "https" : "http")
              << "://"
              << (command.host.find(':') == std::string::npos ? command.host
                                                              : "[" + command.host + "]")
              << ":" << game_server.port() << std::endl;

    int signal = 0;
    sigwait(&stop_signals, &signal);
    std::cout << "shopstreet-server stopping" << std::endl;
    game_server.stop();
    std::cout << "shopstreet-server stopped" << std::endl;
    return 0;
}
