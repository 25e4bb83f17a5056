// Starting the desktop's own programs by argument list, never through a shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace desktop {

// Runs `argv` (looked up on PATH), waits for it and returns what it wrote to its standard
// output; nothing when it could not start or did not exit with 0.
std::optional<std::string> run_and_read(const std::vector<std::string>& argv);

// Starts `argv` (looked up on PATH) without waiting for it; the game never waits on the
// desktop's opener, and no finished child is left behind. False when it could not be started.
bool launch_detached(const std::vector<std::string>& argv);

// Whether PATH holds an executable of this name.
bool on_path(const std::string& program);

}  // namespace desktop
