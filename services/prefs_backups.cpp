// The saved game's backups in <data-dir>/backups: the last five, newest by name.
#include "services/prefs_backups.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>
#include <system_error>
#include <tuple>

#include "services/prefs_file_check.h"

namespace fs = std::filesystem;

namespace {

// Orders backups by stamp, then by count. The stamp has a fixed width, so its text order is its
// time order; the count is kept as a number because as text "10" would sort before "9".
struct BackupName {
    std::string stamp;  // YYYYMMDD-HHMMSS
    unsigned long count = 0;
    std::string path;

    bool operator<(const BackupName& other) const {
        return std::tie(stamp, count) < std::tie(other.stamp, other.count);
    }
};

std::vector<BackupName> read_backups(const std::string& data_dir) {
    // The whole file name must match, so other files in the directory are neither listed nor
    // rotated away. Nine digits at most keep stoul within range even where unsigned long has 32
    // bits.
    static const std::regex name(R"(prefs-(\d{8}-\d{6})-(\d{1,9})\.sqlite3)");
    std::vector<BackupName> found;
    std::error_code ec;
    // A directory that does not exist sets `ec` and ends the loop at once, so it counts as having
    // no backups.
    for (fs::directory_iterator it(backups_dir(data_dir), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        std::smatch match;
        if (it->is_regular_file(ec) && std::regex_match(file, match, name)) {
            found.push_back({match[1], std::stoul(match[2]), it->path().string()});
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A path as the shell reads it back, quoted when it holds anything but plain characters.
std::string shell_word(const std::string& word) {
    // An empty word is quoted as well, or it would vanish from the command line.
    if (!word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789/._-+") == std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        // Nothing can be escaped inside single quotes, so a quote closes the string, adds an
        // escaped one and opens it again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// A game killed while it copied its store leaves the copy's temporary file; only one game at a
// time holds a data directory, so any such file is left over.
void remove_unfinished(const std::string& data_dir) {
    std::error_code ec;
    // Collected first and removed afterwards, so the directory does not change while it is being
    // walked.
    std::vector<fs::path> unfinished;
    for (fs::directory_iterator it(backups_dir(data_dir), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().filename().string().starts_with(".store-copy-")) {
            unfinished.push_back(it->path());
        }
    }
    for (const fs::path& path : unfinished) {
        fs::remove(path, ec);
    }
}

}  // namespace

// UTC keeps the order of names free of daylight saving jumps. 09:15:00 on 3 January 2027 gives
// "20270103-091500", the form read_backups matches.
std::string utc_stamp(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

std::string backups_dir(const std::string& data_dir) {
    return (fs::path(data_dir) / "backups").string();
}

std::vector<std::string> list_backups(const std::string& data_dir) {
    std::vector<std::string> paths;
    for (BackupName& backup : read_backups(data_dir)) {
        paths.push_back(std::move(backup.path));
    }
    return paths;
}

// Newest by name only; the file is not checked, unlike in newest_good_backup.
std::optional<std::string> newest_backup(const std::string& data_dir) {
    std::vector<std::string> backups = list_backups(data_dir);
    if (backups.empty()) {
        return std::nullopt;
    }
    return backups.back();
}

std::optional<std::string> newest_good_backup(const std::string& data_dir, int* newer_bad) {
    const std::vector<std::string> backups = list_backups(data_dir);
    // Counts down from the newest. With five backups of which the last two are bad, it stops at
    // index 2 and newer_bad is 5 - 1 - 2 = 2. If none is usable, newer_bad is the number of all
    // backups, so 0 then means there are none.
    for (std::size_t i = backups.size(); i-- > 0;) {
        if (check_prefs_file(backups[i]).verdict == PrefsFileCheck::Verdict::Usable) {
            if (newer_bad) {
                *newer_bad = static_cast<int>(backups.size() - 1 - i);
            }
            return backups[i];
        }
    }
    if (newer_bad) {
        *newer_bad = static_cast<int>(backups.size());
    }
    return std::nullopt;
}

std::optional<std::string> add_backup(const std::string& data_dir, const BackupWriter& write,
                                      std::string& error,
                                      std::chrono::system_clock::time_point now) {
    std::error_code ec;
    fs::create_directories(backups_dir(data_dir), ec);
    if (ec) {
        error = "cannot make " + backups_dir(data_dir) + ": " + ec.message();
        return std::nullopt;
    }
    remove_unfinished(data_dir);
    std::vector<BackupName> backups = read_backups(data_dir);
    // A clock set back must not give the new backup a name older than the rest, which the
    // rotation would then remove at once.
    BackupName next{utc_stamp(now), 1, {}};
    if (!backups.empty() && backups.back().stamp >= next.stamp) {
        // Takes the newest stamp and the next count. If the newest is 20270103-091500-2 and the
        // clock says 09:00:00 that day, the new one is 20270103-091500-3. Two backups within one
        // second are told apart the same way.
        next = {backups.back().stamp, backups.back().count + 1, {}};
    }
    next.path = (fs::path(backups_dir(data_dir)) /
                 ("prefs-" + next.stamp + "-" + std::to_string(next.count) + ".sqlite3"))
                    .string();
    // Old backups are removed only after the new one is written, so a failed write costs none of
    // them.
    if (!write(next.path, error)) {
        return std::nullopt;
    }
    backups.push_back(next);
    // Written as a sum because size minus kept_backups would wrap around when there are fewer. A
    // file that cannot be removed is no error: the next backup tries again.
    for (std::size_t i = 0; i + kept_backups < backups.size(); ++i) {
        fs::remove(backups[i].path, ec);
    }
    return next.path;
}

std::string restore_hint(const std::string& data_dir) {
    int newer_bad = 0;
    const std::optional<std::string> good = newest_good_backup(data_dir, &newer_bad);
    // No good backup and a count of 0 means the directory holds none; any other count means that
    // all of them failed.
    if (!good) {
        return newer_bad == 0 ? "There is no backup of it in " + backups_dir(data_dir) + "."
                              : "No backup in " + backups_dir(data_dir) + " passes its check.";
    }
    const std::string which =
        newer_bad == 0
            ? "The newest backup is " + *good
            : "The newest good backup is " + *good + " (" + std::to_string(newer_bad) +
                  (newer_bad == 1 ? " newer one fails" : " newer ones fail") + " its check)";
    return which + "; to put it back, keeping the damaged file beside it, run: shopstreet " +
           "--data-dir " + shell_word(data_dir) + " --restore-backup";
}
