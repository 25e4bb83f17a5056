// Keeps a copy of a damaged store and its log beside it, before anything may write over them.
#pragma once

#include <optional>
#include <string>

// A name beside the store that no file has yet: prefs.sqlite3.damaged-YYYYMMDD-HHMMSS, with
// -2, -3... when that is taken.
std::string kept_damaged_name(const std::string& store);

// A copy kept earlier that holds the same bytes as store and its log, or nothing.
std::optional<std::string> identical_kept_copy(const std::string& store);

// Copies store and its log (store-wal, when there is one) to a kept name, each copy whole or
// absent. A copy already kept with the same bytes serves instead, so a game started again and
// again on the same damage keeps one copy. Returns the copy's path, or nothing with the reason.
std::optional<std::string> keep_damaged_copy(const std::string& store, std::string& error);
