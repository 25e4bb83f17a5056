// The saved game's keys read out of a store and written into one, for its JSON form.
#include "app/save_entries.h"

// Moves saved keys between a store and a list of entries, turning the type name the store gives
// for a key into the matching alternative of the entry's value, and back into the matching setter.
// Reading appends to both lists without clearing them, so callers pass empty ones. When writing,
// the setters' outcome is not looked at one by one: the result of end_transaction speaks for them
// all.
bool read_save_entries(const SqlitePrefs& prefs, std::vector<SaveEntry>& entries,
                       std::vector<SqlitePrefs::StoredKey>& skipped, std::string& error) {
    std::vector<SqlitePrefs::StoredKey> keys;
    if (!prefs.stored_keys(keys, error)) {
        return false;
    }
    for (const SqlitePrefs::StoredKey& stored : keys) {
        if (stored.type == "int") {
            entries.push_back({stored.key, prefs.get_int(stored.key)});
        } else if (stored.type == "float") {
            entries.push_back({stored.key, prefs.get_float(stored.key)});
        } else if (stored.type == "string") {
            entries.push_back({stored.key, prefs.get_string(stored.key)});
        } else {
            skipped.push_back(stored);
        }
    }
    return true;
}

bool write_save_entries(Prefs& prefs, const std::vector<SaveEntry>& entries, bool replace_all) {
    prefs.begin_transaction();
    // The removal is inside the transaction too, so a failed commit does not leave the store
    // emptied.
    if (replace_all) {
        prefs.delete_all();
    }
    for (const SaveEntry& entry : entries) {
        if (const auto* number = std::get_if<int32_t>(&entry.value)) {
            prefs.set_int(entry.key, *number);
        } else if (const auto* real = std::get_if<float>(&entry.value)) {
            prefs.set_float(entry.key, *real);
        } else {
            prefs.set_string(entry.key, std::get<std::string>(entry.value));
        }
    }
    return prefs.end_transaction(true);
}
