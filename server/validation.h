// The rules that custom ids, display names and statistic names must follow.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace server {

// 10 to 128 bytes of printable ASCII without spaces.
bool is_valid_custom_id(std::string_view custom_id);

// 1 to 64 letters, digits and underscores.
bool is_valid_statistic_name(std::string_view name);

struct DisplayName {
    // The name as stored and shown: the text without leading and trailing spaces.
    std::string name;
    // The name with letter case folded, which no two players may share.
    std::string key;
};

// The name as it would be stored, or why it is refused. A name is valid UTF-8 of 3 to 25
// characters (code points) once trimmed, with no control characters.
std::variant<DisplayName, std::string> check_display_name(std::string_view raw);

// Folds the case of Latin, Greek and Cyrillic letters in valid UTF-8 text.
std::string fold_case(std::string_view text);

}  // namespace server
