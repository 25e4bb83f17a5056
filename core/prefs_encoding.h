// Booleans, integer lists and string lists kept in the preference store's plain values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/prefs.h"

// How a list read went. Ok carries the list, which is empty when the key is absent or its text
// was corrupt (the corruption is in the error log). FormatError means the stored text is not
// Base64, as when a key written with another encoding is read; no list results and the caller
// decides what that means.
enum class ListReadStatus { Ok, FormatError };

struct IntListRead {
    ListReadStatus status = ListReadStatus::Ok;
    std::vector<int32_t> values;
};

struct StringListRead {
    ListReadStatus status = ListReadStatus::Ok;
    std::vector<std::string> values;
};

// Stored as the integer 1 or 0; true when the store took it.
bool set_bool(Prefs& prefs, std::string_view key, bool value);
// True exactly when the key holds the integer 1.
bool get_bool(const Prefs& prefs, std::string_view key);

// Stored as the Base64 text of the kind byte 1 and each element in four bytes, least
// significant first; true when the store took it.
bool set_int_list(Prefs& prefs, std::string_view key, const std::vector<int32_t>& values);
IntListRead get_int_list(const Prefs& prefs, engine::Log& log, std::string_view key);

// Stored as the Base64 text of the kind byte 3 and one length byte per element (UTF-16 code
// units), "|", then the elements back to back. Refused, with the key left as it was, when an
// element is absent or longer than 255 units; true when the store took it.
bool set_string_list(Prefs& prefs, engine::Log& log, std::string_view key,
                     const std::vector<std::optional<std::string>>& values);
bool set_string_list(Prefs& prefs, engine::Log& log, std::string_view key,
                     const std::vector<std::string>& values);
StringListRead get_string_list(const Prefs& prefs, engine::Log& log, std::string_view key);
