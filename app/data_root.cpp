// Finds the game's data from where the running executable lies, so a build or an install can move.
#include "app/data_root.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The error_code overload makes an unreadable path count as no data instead of throwing.
bool holds_data(const fs::path& root) {
    std::error_code ec;
    return fs::is_regular_file(root / "data" / "buildings.json", ec);
}

}  // namespace

std::optional<std::string> find_data_root(const std::string& asked, std::string& error) {
    // A folder that was asked for is final: when it is wrong the search stops here and does not
    // fall back to the installed one.
    if (!asked.empty()) {
        if (!holds_data(asked)) {
            error = "--data-root " + asked + " holds no data/buildings.json";
            return std::nullopt;
        }
        return asked;
    }
    std::error_code ec;
    // On Linux this link names the running executable, so the result does not depend on the
    // working directory.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        error = "cannot tell where the game is installed (" + ec.message() +
                "); give its data with --data-root DIR";
        return std::nullopt;
    }
    const fs::path folder = program.parent_path();
    // From /opt/game/bin this gives /opt/game/share/shopstreet; the ".." is resolved in the text
    // alone, without following links.
    const fs::path installed = (folder / ".." / "share" / "shopstreet").lexically_normal();
    for (const fs::path& root : {installed, folder}) {
        if (holds_data(root)) {
            return root.string();
        }
    }
    error = "cannot find the game's data in " + installed.string() + " or " + folder.string() +
            "; give its folder with --data-root DIR";
    return std::nullopt;
}
