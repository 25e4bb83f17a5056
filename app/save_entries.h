// The saved game's keys read out of a store and written into one, for its JSON form.
#pragma once

#include <string>
#include <vector>

#include "app/save_json.h"
#include "platform/prefs.h"
#include "services/sqlite_prefs.h"

// Every key of the store with its value. A key of a type the game never reads (written into the
// file by hand) is no part of the town: it is left out and named in `skipped`. False with the
// reason when the store cannot be read.
bool read_save_entries(const SqlitePrefs& prefs, std::vector<SaveEntry>& entries,
                       std::vector<SqlitePrefs::StoredKey>& skipped, std::string& error);

// Writes the entries in one transaction, after removing every key when `replace_all`; whether
// they all landed (when not, the store is as it was).
bool write_save_entries(Prefs& prefs, const std::vector<SaveEntry>& entries, bool replace_all);
