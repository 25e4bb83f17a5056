// The flip campaign: single bits flipped in a saved town's files, each start judged by what the
// player would get.
#include "tools/flips/campaign.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "services/prefs_backups.h"
#include "services/sqlite_prefs.h"

namespace fs = std::filesystem;

namespace flips {

namespace {

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string differences(const Town& expected, const Town& got) {
    std::string out;
    int shown = 0;
    for (const auto& [key, value] : expected) {
        const auto it = got.find(key);
        const std::string now = it == got.end() ? "(absent)" : it->second;
        if (now != value && shown++ < 3) {
            out += (out.empty() ? "" : "; ") + key + ": " + value + " -> " + now;
        }
    }
    for (const auto& [key, value] : got) {
        if (!expected.contains(key) && shown++ < 3) {
            out += (out.empty() ? "" : "; ") + key + ": (absent) -> " + value;
        }
    }
    return out;
}

}  // namespace

std::optional<Town> read_town(const std::string& data_dir, std::string& message) {
    std::vector<std::string> complaints;
    const std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::open(
        data_dir, message, [&complaints](std::string_view line) { complaints.emplace_back(line); });
    std::vector<SqlitePrefs::StoredKey> keys;
    if (!prefs || !prefs->stored_keys(keys, message)) {
        return std::nullopt;
    }
    Town town;
    for (const SqlitePrefs::StoredKey& stored : keys) {
        if (stored.type == "int") {
            town[stored.key] = "int " + std::to_string(prefs->get_int(stored.key));
        } else if (stored.type == "float") {
            town[stored.key] = "float " + std::to_string(prefs->get_float(stored.key));
        } else {
            town[stored.key] = stored.type + " " + prefs->get_string(stored.key);
        }
    }
    if (!complaints.empty()) {
        message = complaints.front();
        return std::nullopt;
    }
    return town;
}

Trial try_flip(const StoreFiles& files, const std::string& backup, bool in_log, uint64_t bit,
               const Town& expected, const std::string& work_dir) {
    std::string pattern = (fs::path(work_dir) / "flip-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        return {Verdict::RefusedOtherwise, "cannot make a folder in " + work_dir};
    }
    const fs::path dir = pattern;
    StoreFiles flipped = files;
    std::string& target = in_log ? flipped.wal : flipped.db;
    target[bit / 8] = static_cast<char>(target[bit / 8] ^ (1 << (bit % 8)));
    write_file(dir / SqlitePrefs::file_name, flipped.db);
    if (!flipped.wal.empty()) {
        write_file(dir / (std::string(SqlitePrefs::file_name) + "-wal"), flipped.wal);
    }
    std::error_code ec;
    fs::create_directories(backups_dir(dir.string()), ec);
    write_file(fs::path(backups_dir(dir.string())) / "prefs-20270101-000000-1.sqlite3", backup);

    std::string message;
    const std::optional<Town> town = read_town(dir.string(), message);
    fs::remove_all(dir, ec);
    if (!town) {
        const bool named = message.find("is damaged") != std::string::npos &&
                           message.find("--restore-backup") != std::string::npos;
        return {named ? Verdict::Refused : Verdict::RefusedOtherwise, message};
    }
    if (*town == expected) {
        return {};
    }
    return {Verdict::Lost, differences(expected, *town)};
}

void Tally::add(const Trial& trial, const std::string& where) {
    switch (trial.verdict) {
        case Verdict::Harmless:
            ++harmless;
            return;
        case Verdict::Refused:
            ++refused;
            return;
        case Verdict::RefusedOtherwise:
            ++refused_otherwise;
            notes.push_back(where + ": refused without naming the way back: " + trial.detail);
            return;
        case Verdict::Lost:
            ++lost;
            notes.push_back(where + ": LOST " + trial.detail);
            return;
    }
}

}  // namespace flips
