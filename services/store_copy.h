// Copies a preference store with SQLite's online backup, into a file that is whole or absent.
#pragma once

#include <string>

struct sqlite3;

// Copies the database of an open connection into dest as one self-contained file (no journal
// beside it). The copy is made under a temporary name in dest's folder, flushed to the disk,
// checked as a store is checked before it opens, and renamed over dest, so a crash leaves either
// the old dest or the whole copy, and a copy that fails its check is never put in place.
bool copy_database(sqlite3* from, const std::string& dest, std::string& error);

// The same from a store file, opened read-only; its journal, if any, is read with it.
bool copy_database_file(const std::string& from, const std::string& dest, std::string& error);
