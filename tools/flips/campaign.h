// The flip campaign: single bits flipped in a saved town's files, each start judged by what the
// player would get.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace flips {

// A store's two files as they lie in the data directory; an empty log is no log.
struct StoreFiles {
    std::string db;
    std::string wal;
};

// Every key of a store with its type and value as the game reads them.
using Town = std::map<std::string, std::string>;

// Opens the store in data_dir as the game's start does and reads every key; nothing, with the
// store's message, when it is refused or a read complains.
std::optional<Town> read_town(const std::string& data_dir, std::string& message);

enum class Verdict {
    // The town opened as it was.
    Harmless,
    // Refused with the message that names the backup and the command that puts it back.
    Refused,
    // Refused, but with another message (the way back not named).
    RefusedOtherwise,
    // The town opened with something else in it: progress lost.
    Lost,
};

struct Trial {
    Verdict verdict = Verdict::Harmless;
    // For a loss, the first keys that differ; for a refusal, the message.
    std::string detail;
};

// Writes files into a fresh data directory beside a good backup, flips `bit` (counted from the
// start of the file, lowest bit of each byte first) of the database or the log, opens it and
// compares what it reads with `expected`.
Trial try_flip(const StoreFiles& files, const std::string& backup, bool in_log, uint64_t bit,
               const Town& expected, const std::string& work_dir);

struct Tally {
    int harmless = 0;
    int refused = 0;
    int refused_otherwise = 0;
    int lost = 0;
    std::vector<std::string> notes;
    void add(const Trial& trial, const std::string& where);
};

}  // namespace flips
