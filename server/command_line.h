// Reads shopstreet-server's command line into the address to listen on and the server's options.
#pragma once

#include <string>
#include <variant>

#include "server/server_options.h"

namespace server {

struct ServerCommand {
    bool help = false;
    std::string host;
    int port = 0;
    ServerOptions options;
};

// The command, or a message saying which argument is wrong and why.
std::variant<ServerCommand, std::string> parse_command_line(int argc, const char* const argv[]);

std::string usage();

}  // namespace server
