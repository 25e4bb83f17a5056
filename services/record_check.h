// The check each saved record carries: a digest of its key, type and value, written with it.
#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3_stmt;

// 64-bit FNV-1a over the lengths and bytes of the key, the type (both text), the value's storage
// class and the value (whole numbers and reals as their eight bytes): any change of a single byte
// of the record, or of a length, changes the digest, so one flipped bit on the disk never passes;
// other damage passes by chance once in 2^64. One function per kind of value SQLite stores.
int64_t record_check_integer(std::string_view key, std::string_view type, int64_t value);
int64_t record_check_real(std::string_view key, std::string_view type, double value);
int64_t record_check_text(std::string_view key, std::string_view type, std::string_view value);
int64_t record_check_blob(std::string_view key, std::string_view type, std::string_view value);

// The digest of the row a statement stands on: key, type and value in the given columns. The
// game writes key and type as text; either held as anything else gives another digest.
int64_t record_check_of_row(sqlite3_stmt* row, int key_column, int type_column, int value_column);
