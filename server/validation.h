// The rules that custom ids, display names and statistics must follow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/server_options.h"

struct USpoofChecker;

namespace server {

// 10 to 128 bytes of printable ASCII without spaces.
bool is_valid_custom_id(std::string_view custom_id);

// The declared statistic of that name, or null.
const DeclaredStatistic* find_statistic(const std::vector<DeclaredStatistic>& declared,
                                        std::string_view name);

struct DisplayName {
    // The name as stored and shown: NFKC-normalised, without white space around it.
    std::string name;
    // What no two players may share: the case fold of the name's look-alike skeleton.
    std::string key;
};

// Display names through ICU: normalisation, the characters refused, and the uniqueness key.
// Safe to use from many threads at once.
class NameRules {
  public:
    // Throws std::runtime_error when ICU's data cannot be loaded.
    NameRules();
    ~NameRules();
    NameRules(const NameRules&) = delete;
    NameRules& operator=(const NameRules&) = delete;

    // The name as it would be stored, or why it is refused. A name is valid UTF-8; once
    // normalised (NFKC) and trimmed of white space it is 3 to 25 code points, not blank, holds
    // no control, invisible (default-ignorable), bidi-control, line or paragraph separator
    // character, and no letter carries more than 2 combining marks.
    std::variant<DisplayName, std::string> check(std::string_view raw) const;

    // The uniqueness key of any stored name, also one from before these rules.
    std::string key(std::string_view name) const;

  private:
    USpoofChecker* spoof_ = nullptr;
};

}  // namespace server
