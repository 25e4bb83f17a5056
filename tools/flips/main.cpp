// shopstreet-flips: plays two towns with the real game, kills it, then flips single bits of the
// saved store and its log one at a time and counts what each start gives the player.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "services/sqlite_prefs.h"
#include "services/store_copy.h"
#include "tools/flips/campaign.h"
#include "tools/flips/command_line.h"

namespace fs = std::filesystem;

namespace {

// The played town: shops of every starting kind bought, time for the shoppers to buy and the
// goods to be made, more shops, then the kill, so its last saves are still in the log.
const char* kPlayed =
    "frames 2\ntap CheatMoney\nframes 2\ntap ShopButton0\nframes 2\ntap ShopButton0\n"
    "frames 2\ntap ShopButton1\nframes 2\ntap ShopButton0\nframes 2\ntap ShopButton2\n"
    "seconds 20\ntap ShopButton0\nframes 2\ntap ShopButton1\nseconds 10\nkill\n";
// The young town: five shops bought at once and the kill.
const char* kYoung =
    "frames 2\ntap CheatMoney\nframes 2\ntap ShopButton0\nframes 2\ntap ShopButton0\n"
    "frames 2\ntap ShopButton1\nframes 2\ntap ShopButton0\nframes 2\ntap ShopButton2\nkill\n";

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the game on data_dir with the script, which ends in a kill, and returns the store's files.
bool play(const flips::Options& o, const fs::path& data_dir, const std::string& script,
          flips::StoreFiles& files, std::string& error) {
    fs::create_directories(data_dir);
    const std::string script_file = (data_dir.parent_path() / "script.txt").string();
    std::ofstream(script_file) << script;
    std::vector<std::string> args = {
        o.game,   "--headless", "--offline",  "--cheats",        "--start-scene", "town",
        "--seed", "3",          "--data-dir", data_dir.string(), "--script",      script_file};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        error = "cannot run " + o.game;
        return false;
    }
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        error =
            o.game + " did not play the town to its kill (status " + std::to_string(status) + ")";
        return false;
    }
    const fs::path store = data_dir / SqlitePrefs::file_name;
    files = {read_file(store), read_file(store.string() + "-wal")};
    if (files.db.empty() && files.wal.empty()) {
        error = "the game saved nothing in " + data_dir.string();
        return false;
    }
    return true;
}

// What the unflipped town opens as, and a good backup of it.
bool reference(const flips::StoreFiles& files, const fs::path& dir, flips::Town& town,
               std::string& backup, std::string& error) {
    fs::create_directories(dir);
    const fs::path store = dir / SqlitePrefs::file_name;
    std::ofstream(store, std::ios::binary) << files.db;
    if (!files.wal.empty()) {
        std::ofstream(store.string() + "-wal", std::ios::binary) << files.wal;
    }
    const std::string copy = (dir / "backup.sqlite3").string();
    if (!copy_database_file(store.string(), copy, error)) {
        return false;
    }
    backup = read_file(copy);
    std::optional<flips::Town> read = flips::read_town(dir.string(), error);
    if (!read) {
        return false;
    }
    town = *read;
    return true;
}

void report(const std::string& what, int flips, const flips::Tally& tally) {
    std::cout << what << ": " << flips << " flips: " << tally.refused << " refused with the way "
              << "back named, " << tally.refused_otherwise << " refused otherwise, "
              << tally.harmless << " harmless, " << tally.lost << " lost\n";
    for (const std::string& note : tally.notes) {
        std::cout << "  " << note << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    flips::Options o;
    std::string error;
    if (!flips::parse_command_line({argv + 1, argv + argc}, o, error)) {
        std::cerr << "shopstreet-flips: " << error << "\n" << flips::usage();
        return 2;
    }
    if (o.game.empty()) {
        o.game = (fs::read_symlink("/proc/self/exe").parent_path() / "shopstreet").string();
    }
    std::string pattern = (fs::temp_directory_path() / "shopstreet-flips-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::cerr << "shopstreet-flips: cannot make a working folder\n";
        return 1;
    }
    const fs::path work = pattern;
    struct Town {
        const char* name;
        const char* script;
        flips::StoreFiles files;
        flips::Town expected;
        std::string backup;
    };
    Town towns[] = {{"played", kPlayed, {}, {}, {}}, {"young", kYoung, {}, {}, {}}};
    // The played town once the game has folded its log back into the file, as a clean exit
    // leaves it: every record then lies in the database file.
    Town folded{"played and folded", nullptr, {}, {}, {}};
    for (Town& town : towns) {
        const fs::path home = work / town.name;
        if (!play(o, home / "data", town.script, town.files, error) ||
            !reference(town.files, home / "reference", town.expected, town.backup, error)) {
            std::cerr << "shopstreet-flips: the " << town.name << " town: " << error << "\n";
            std::error_code ec;
            fs::remove_all(work, ec);
            return 1;
        }
        std::cout << "the " << town.name << " town: " << town.expected.size() << " keys, "
                  << town.files.db.size() << " bytes of database, " << town.files.wal.size()
                  << " bytes of log\n";
    }
    folded.files.db = read_file(work / "played" / "reference" / SqlitePrefs::file_name);
    folded.expected = towns[0].expected;
    folded.backup = towns[0].backup;

    std::mt19937_64 random(o.seed);
    const auto pick = [&random](std::size_t bytes) {
        return std::uniform_int_distribution<uint64_t>(0, bytes * 8 - 1)(random);
    };
    flips::Tally database;
    for (int i = 0; i < o.flips; ++i) {
        const Town& town = i % 2 == 0 ? towns[0] : folded;
        if (town.files.db.empty()) {
            continue;
        }
        const uint64_t bit = pick(town.files.db.size());
        database.add(
            flips::try_flip(town.files, town.backup, false, bit, town.expected, work.string()),
            std::string(town.name) + " database bit " + std::to_string(bit));
    }
    flips::Tally log;
    for (int i = 0; i < o.log_flips; ++i) {
        const Town& town = towns[i % 2];
        if (town.files.wal.empty()) {
            continue;
        }
        const uint64_t bit = pick(town.files.wal.size());
        log.add(flips::try_flip(town.files, town.backup, true, bit, town.expected, work.string()),
                std::string(town.name) + " log bit " + std::to_string(bit));
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    report("database files of the played town, killed and folded", o.flips, database);
    report("logs of the played and the young town", o.log_flips, log);
    return database.lost + log.lost == 0 ? 0 : 1;
}
