// Runs the real shopstreet executable for driver tests and collects what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

struct GameRun {
    int exit_code = -1;
    // Set when the process ended on a signal (a `kill` line).
    int signal = 0;
    std::string out;
    std::string err;
};

inline std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `build/shopstreet <args>` with `script` on standard input (when args use "--script -").
inline GameRun run_game(const std::string& args, const std::string& script,
                        const std::filesystem::path& work) {
    const auto in = work / "stdin.txt";
    const auto out = work / "stdout.txt";
    const auto err = work / "stderr.txt";
    std::ofstream(in) << script;
    const std::string command = "'" SHOPSTREET_BINARY_DIR "/shopstreet' " + args + " <'" +
                                in.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    GameRun run;
    if (WIFEXITED(status)) {
        run.exit_code = WEXITSTATUS(status);
        // The shell reports a child killed by a signal as 128 + the signal.
        if (run.exit_code > 128) {
            run.signal = run.exit_code - 128;
        }
    }
    run.out = read_all(out);
    run.err = read_all(err);
    return run;
}
