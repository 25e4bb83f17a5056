// The saved game as readable JSON, to keep or to move a town to another machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One key of the saved game with its value, whose alternative is its type in the store.
struct SaveEntry {
    std::string key;
    std::variant<int32_t, float, std::string> value;

    bool operator==(const SaveEntry&) const = default;
};

// The layout written today; a file of another version is refused rather than guessed at.
constexpr int save_format_version = 1;

// The whole save as indented JSON: {"format": "shopstreet save", "version": 1, "keys": [{"key",
// "type", "value"}...]}. A float that is not finite is written as "NaN", "Infinity" or
// "-Infinity". False with the reason when a text is not valid UTF-8, which JSON cannot carry.
bool save_to_json(const std::vector<SaveEntry>& entries, std::string& json, std::string& error);

// A saved game is some kilobytes; a file this large is refused before it is parsed.
constexpr std::size_t kMostSaveBytes = 16 * 1024 * 1024;

// Reads a save written by save_to_json and checks it whole: its size, the format and version,
// every entry's fields, each type and value (an int within 32 bits, a float within its range),
// no key twice, then every key against the type and range the game reads it with (a key the game
// never saves is refused). Nothing, with the first fault and its entry, when any check fails.
std::optional<std::vector<SaveEntry>> save_from_json(const std::string& text, std::string& error);
