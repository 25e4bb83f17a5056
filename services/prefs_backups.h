// The saved game's backups in <data-dir>/backups: the last five, newest by name.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// How many backups are kept; making one more removes the oldest.
constexpr std::size_t kept_backups = 5;

// The time as the backups and kept files are named with: YYYYMMDD-HHMMSS in UTC.
std::string utc_stamp(std::chrono::system_clock::time_point time);

// <data-dir>/backups.
std::string backups_dir(const std::string& data_dir);

// The backups, oldest first. A backup is named prefs-YYYYMMDD-HHMMSS-N.sqlite3 with the time
// (UTC) it was made and N counting those made within one second; other files are not backups
// and are never touched.
std::vector<std::string> list_backups(const std::string& data_dir);

// The newest backup's path, or nothing when there is none.
std::optional<std::string> newest_backup(const std::string& data_dir);

// The newest backup that passes the store's own checks (services/prefs_file_check), or nothing;
// newer_bad, when given, counts the newer backups that fail them (an older build backed up
// whatever it opened).
std::optional<std::string> newest_good_backup(const std::string& data_dir,
                                              int* newer_bad = nullptr);

// Writes one backup through write(dest, error) under a name that sorts after every backup
// already there, then removes the oldest beyond the kept number. Returns its path, or nothing
// with the reason; a failed write leaves the backups as they were.
using BackupWriter = std::function<bool(const std::string& dest, std::string& error)>;
std::optional<std::string> add_backup(
    const std::string& data_dir, const BackupWriter& write, std::string& error,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// The sentence for a damaged store: the newest good backup, which would put the town back, and
// the command that does it, or that there is no backup yet (or none that passes its check).
std::string restore_hint(const std::string& data_dir);
