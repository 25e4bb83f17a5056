// The saved game as readable JSON, to keep or to move a town to another machine.
#include "app/save_json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "core/saved_keys.h"
#include "core/utf16_text.h"

namespace {

using nlohmann::json;
// Written in the order a reader expects: what the file is, its version, then the keys.
using ordered = nlohmann::ordered_json;

// Written by save_to_json and compared exactly by save_from_json, so changing it makes files
// exported earlier unreadable.
constexpr const char* format_name = "shopstreet save";

// JSON has no numbers for NaN and the infinities, so they travel as texts that read_float turns
// back. Every other float fits a double exactly: 0.1f is written as 0.10000000149011612 and
// narrows to the same float again.
ordered float_value(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    return static_cast<double>(value);
}

bool read_float(const json& value, float& out, std::string& fault) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == "NaN") {
            out = std::numeric_limits<float>::quiet_NaN();
        } else if (text == "Infinity" || text == "-Infinity") {
            out = (text == "Infinity" ? 1 : -1) * std::numeric_limits<float>::infinity();
        } else {
            fault = "a float must be a number, \"NaN\", \"Infinity\" or \"-Infinity\"";
            return false;
        }
        return true;
    }
    // Whole numbers pass as well, so 3 is read as 3.0f.
    if (!value.is_number()) {
        fault = "a float must be a number";
        return false;
    }
    const double number = value.get<double>();
    // Checked before narrowing, because converting a double outside the float range is undefined.
    // 1e39, for example, is a sound double but is refused here.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        fault = "the number " + value.dump() + " is beyond the range of a float";
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool read_int(const json& value, int32_t& out, std::string& fault) {
    // The parser keeps 5.0 as a floating-point number, so it is refused although its value is
    // whole.
    if (!value.is_number_integer()) {
        fault = "an int must be a whole number";
        return false;
    }
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    // The parser keeps non-negative whole numbers as unsigned, and those are compared unsigned so
    // that one above the int64_t range cannot turn negative and slip through. 3000000000 is over
    // 2147483647 and refused; -2147483648 takes the signed branch and passes.
    if (value.is_number_unsigned() ? value.get<uint64_t>() > static_cast<uint64_t>(high)
                                   : value.get<int64_t>() < low || value.get<int64_t>() > high) {
        fault = "the number " + value.dump() + " is beyond the range of an int";
        return false;
    }
    out = static_cast<int32_t>(value.get<int64_t>());
    return true;
}

bool read_entry(const json& item, SaveEntry& entry, std::string& fault) {
    // Three members with all three names present leaves no room for an extra one. It also makes
    // the lookups below valid, since [] on a const object requires the key to exist.
    if (!item.is_object() || item.size() != 3 || !item.contains("key") || !item.contains("type") ||
        !item.contains("value")) {
        fault = "an entry must be an object with exactly key, type and value";
        return false;
    }
    if (!item["key"].is_string()) {
        fault = "its key must be a text";
        return false;
    }
    entry.key = item["key"].get<std::string>();
    const json& type = item["type"];
    const json& value = item["value"];
    // The declared type picks the reader and the alternative stored, not the look of the value: 1
    // under "float" becomes a float, while 1.5 under "int" is a fault.
    if (type == "int") {
        int32_t number = 0;
        if (!read_int(value, number, fault)) {
            return false;
        }
        entry.value = number;
    } else if (type == "float") {
        float number = 0;
        if (!read_float(value, number, fault)) {
            return false;
        }
        entry.value = number;
    } else if (type == "string") {
        if (!value.is_string()) {
            fault = "a string must be a text";
            return false;
        }
        entry.value = value.get<std::string>();
    } else {
        fault = "its type " + type.dump() + " is not int, float or string";
        return false;
    }
    return true;
}

// A key as an error message can carry it: cut short, and bytes that are not UTF-8 shown as
// U+FFFD.
std::string shown_key(const std::string& key) {
    constexpr std::size_t kShown = 64;
    // The cut counts bytes, so it can split a character; converting afterwards takes care of the
    // broken piece too.
    const std::string cut = key.size() > kShown ? key.substr(0, kShown) + "..." : key;
    return "'" + to_utf8(to_utf16(cut)) + "'";
}

}  // namespace

bool save_to_json(const std::vector<SaveEntry>& entries, std::string& text, std::string& error) {
    ordered keys = ordered::array();
    for (const SaveEntry& entry : entries) {
        ordered item = {{"key", entry.key}};
        // The type has to be written beside the value because JSON alone cannot tell the int 1
        // from the float 1, or the text "NaN" from a float that is not a number.
        if (const auto* number = std::get_if<int32_t>(&entry.value)) {
            item["type"] = "int";
            item["value"] = *number;
        } else if (const auto* real = std::get_if<float>(&entry.value)) {
            item["type"] = "float";
            item["value"] = float_value(*real);
        } else {
            item["type"] = "string";
            item["value"] = std::get<std::string>(entry.value);
        }
        keys.push_back(std::move(item));
    }
    const ordered save = {
        {"format", format_name}, {"version", save_format_version}, {"keys", keys}};
    // dump throws when a string is not valid UTF-8. text is assigned only after it succeeds, so a
    // failure leaves the caller's text as it was.
    try {
        text = save.dump(2) + "\n";
    } catch (const ordered::type_error& e) {
        error = "a key or text is not valid UTF-8 (" + std::string(e.what()) + ")";
        return false;
    }
    return true;
}

std::optional<std::vector<SaveEntry>> save_from_json(const std::string& text, std::string& error) {
    // Comes before parsing, so an oversized text is refused without building a tree from it. A
    // text of exactly kMostSaveBytes still passes.
    if (text.size() > kMostSaveBytes) {
        error = "it is larger than " + std::to_string(kMostSaveBytes / (1024 * 1024)) +
                " MiB, far beyond any saved game";
        return std::nullopt;
    }
    json save;
    try {
        save = json::parse(text);
    } catch (const json::exception& e) {
        // Every fault the reader raises (a number beyond a double, bad UTF-8, cut short text)
        // is the file's, and refuses it whole.
        error = "it is not readable JSON, damaged or cut short (" + std::string(e.what()) + ")";
        return std::nullopt;
    }
    // Format, then version, then shape: a save of another version is told about its version
    // instead of being faulted for a layout this reader does not know.
    if (!save.is_object() || !save.contains("format") || save["format"] != format_name) {
        error = "it is not a Shopstreet save (no \"format\": \"shopstreet save\")";
        return std::nullopt;
    }
    // The whole-number test matters because the comparison alone would also accept an equal number
    // written with a decimal point.
    if (!save.contains("version") || !save["version"].is_number_integer() ||
        save["version"] != save_format_version) {
        error = "it is a save of format version " +
                (save.contains("version") ? save["version"].dump() : std::string("(none)")) +
                ", and this game reads version " + std::to_string(save_format_version);
        return std::nullopt;
    }
    if (save.size() != 3 || !save.contains("keys") || !save["keys"].is_array()) {
        error = "it must hold exactly format, version and a list of keys";
        return std::nullopt;
    }
    // Filled locally and returned only at the end, so one bad entry yields no list at all instead
    // of part of one.
    std::vector<SaveEntry> entries;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < save["keys"].size(); ++i) {
        SaveEntry entry;
        std::string fault;
        if (!read_entry(save["keys"][i], entry, fault)) {
            error = "entry " + std::to_string(i + 1) + ": " + fault;
            return std::nullopt;
        }
        // insert reports false for a key already seen. Were both kept, the later entry would
        // overwrite the earlier one when written to the store. Messages count entries from 1, so
        // index 0 is entry 1.
        if (!seen.insert(entry.key).second) {
            error = "entry " + std::to_string(i + 1) + ": the key '" + entry.key + "' comes twice";
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    // Each key as the game reads it, once the file's form is known to be sound: the first entry
    // the game would not read as saved refuses the whole file.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A result here is the fault's text, and an empty one means the value is accepted for that
        // key.
        if (const auto fault = saved_value_fault(entries[i].key, entries[i].value)) {
            error = "entry " + std::to_string(i + 1) + " (" + shown_key(entries[i].key) +
                    "): " + *fault;
            return std::nullopt;
        }
    }
    return entries;
}
