// shopstreet-soak: kills the game again and again while it plays, and checks that the saved
// town survives every kill.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "tools/soak/storm.h"

namespace {

namespace fs = std::filesystem;

// Reads the options, prepares a folder for the town, hands both to run_storm and turns its result
// into an exit status. The status is 0 after a storm without violations, 1 after a violation or
// when no folder can be made, and 2 for a bad command line. A folder made here is removed only
// when no violation was counted, so the town that broke a rule can still be examined.
const char* const kUsage =
    "usage: shopstreet-soak [--kills N] [--seed S] [--game PATH] [--data-dir DIR]\n"
    "                       [--life-ms MS] [--verbose]\n"
    "  --kills N      kill the game N times (default 1000)\n"
    "  --seed S       the storm's seed (default: a fresh one, printed)\n"
    "  --game PATH    the game (default: shopstreet beside this program)\n"
    "  --data-dir DIR the saved town to play (default: a new folder, removed after a clean\n"
    "                 storm and kept after a violation)\n"
    "  --life-ms MS   the longest a run lives before it is killed (default 600)\n"
    "  --verbose      print every move and kill\n";

bool whole_number(const std::string& text, uint64_t& out) {
    // Allowing digits alone keeps out signs and spaces, which std::stoull would accept, even
    // turning "-1" into a huge number. Nineteen digits always fit in 64 bits, so the conversion
    // cannot overflow.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 19) {
        return false;
    }
    out = std::stoull(text);
    return true;
}

fs::path beside_this_program(const std::string& name) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the bare name is left, which is then relative to the current
    // folder.
    return ec ? fs::path(name) : self.parent_path() / name;
}

}  // namespace

int main(int argc, char** argv) {
    soak::StormOptions options;
    options.game = beside_this_program("shopstreet").string();
    options.seed = std::random_device{}();
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        uint64_t n = 0;
        const bool has_value = i + 1 < args.size();
        const std::string value = has_value ? args[i + 1] : std::string();
        if (a == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // Options without a value were handled above, so whatever comes last without one ends
        // here, even an unknown name.
        if (!has_value) {
            std::cerr << "shopstreet-soak: " << a << " needs a value\n" << kUsage;
            return 2;
        }
        // Steps over the value so that the loop does not read it as an option.
        ++i;
        // The upper limits keep the casts to int in range. A number that fails its test falls
        // through to the bad option message, as "--life-ms 0" does.
        if (a == "--kills" && whole_number(value, n) && n <= 10000000) {
            options.kills = static_cast<int>(n);
        } else if (a == "--seed" && whole_number(value, n)) {
            options.seed = n;
        } else if (a == "--life-ms" && whole_number(value, n) && n >= 1 && n <= 600000) {
            options.life_ms = static_cast<int>(n);
        } else if (a == "--game") {
            options.game = value;
        } else if (a == "--data-dir") {
            options.data_dir = value;
        } else {
            std::cerr << "shopstreet-soak: bad option " << a << " " << value << "\n" << kUsage;
            return 2;
        }
    }
    // A game that dies while the storm writes to it must not take the storm with it.
    std::signal(SIGPIPE, SIG_IGN);
    const bool own_dir = options.data_dir.empty();
    if (own_dir) {
        std::string pattern = (fs::temp_directory_path() / "shopstreet-soak-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so pattern holds the real
        // path afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::cerr << "shopstreet-soak: cannot make a folder for the town\n";
            return 1;
        }
        options.data_dir = pattern;
    }
    // Printed and flushed before the storm begins, so the seed and the folder are known even if
    // the run is cut short.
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
        std::error_code ec;
        // The error code keeps a failed removal from throwing, and the storm still counts as
        // passed.
        fs::remove_all(options.data_dir, ec);
    }
    return 0;
}
