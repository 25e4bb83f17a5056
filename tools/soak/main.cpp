// shopstreet-soak: kills the game again and again while it plays, and checks that the saved
// town survives every kill.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "tools/soak/command_line.h"
#include "tools/soak/storm.h"

namespace {

namespace fs = std::filesystem;

// Resolves the running program through Linux's /proc, so the current folder does not matter. If
// the link cannot be read, the bare name is returned.
fs::path beside_this_program(const std::string& name) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path(name) : self.parent_path() / name;
}

}  // namespace

// Exit codes: 0 for help or a storm without violations, 1 for a violation or when no folder can be
// made, 2 for a refused command line.
int main(int argc, char** argv) {
    soak::StormOptions options;
    // Both defaults are set before parsing, so `--game` and `--seed` can replace them.
    options.game = beside_this_program("shopstreet").string();
    options.seed = std::random_device{}();
    std::string error;
    switch (soak::parse_command_line({argv + 1, argv + argc}, options, error)) {
        case soak::CommandLine::Help:
            std::cout << soak::usage();
            return 0;
        case soak::CommandLine::Refused:
            std::cerr << "shopstreet-soak: " << error << "\n" << soak::usage();
            return 2;
        case soak::CommandLine::Run:
            break;
    }
    // A game that dies while the storm writes to it must not take the storm with it.
    std::signal(SIGPIPE, SIG_IGN);
    // Remembered now because `data_dir` is filled in below; the cleanup at the end must not remove
    // a folder the user named.
    const bool own_dir = options.data_dir.empty();
    if (own_dir) {
        std::string pattern = (fs::temp_directory_path() / "shopstreet-soak-XXXXXX").string();
        // mkdtemp creates the folder and writes its real name over the X's, so it needs the
        // string's own writable buffer.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::cerr << "shopstreet-soak: cannot make a folder for the town\n";
            return 1;
        }
        options.data_dir = pattern;
    }
    // Flushed before the storm begins, so the seed and folder are known even if the run is cut
    // short.
    std::cout << "soak: seed " << options.seed << ", " << options.kills << " kills, town in "
              << options.data_dir << std::endl;
    const soak::StormResult result = soak::run_storm(options, std::cout);
    std::cout << "kills: " << result.kills << ", restarts: " << result.restarts
              << ", violations: " << result.violations << std::endl;
    if (result.violations > 0) {
        std::cout << "the town is kept in " << options.data_dir << "\n";
        return 1;
    }
    if (own_dir) {
        // With an error code, a failed removal neither throws nor changes the result.
        std::error_code ec;
        fs::remove_all(options.data_dir, ec);
    }
    return 0;
}
