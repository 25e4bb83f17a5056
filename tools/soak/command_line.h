// Reads shopstreet-soak's command line into the storm's options.
#pragma once

#include <string>
#include <vector>

#include "tools/soak/storm.h"

namespace soak {

enum class CommandLine { Run, Help, Refused };

// Reads the arguments after the program name into `options`, which hold the defaults; when
// refused, `error` says which argument is wrong.
CommandLine parse_command_line(const std::vector<std::string>& args, StormOptions& options,
                               std::string& error);

std::string usage();

}  // namespace soak
