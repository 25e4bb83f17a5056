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
    // The name as stored and shown: NFKC-normalised, without white space around it and with each
    // run of white space inside it one U+0020.
    std::string name;
    // What no two players may share: the case fold of the look-alike skeleton of the name's own
    // case fold, which meets names that differ in case ("M" and "rn").
    std::string key;
    // The case fold of the skeleton of the name as written, which meets letters whose capital
    // looks like another small letter ("I" and "l"). Nobody's key may equal anybody's key or
    // unfolded key.
    std::string unfolded_key;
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
    // normalised (NFKC), trimmed of white space and its inner white space collapsed it is 3 to 25
    // code points, not blank, does not start with a combining mark, holds no control,
    // invisible (default-ignorable), blank-looking, bidi-control, line or paragraph separator,
    // private-use or unassigned character, and no letter carries more than 2 combining marks once
    // decomposed.
    std::variant<DisplayName, std::string> check(std::string_view raw) const;

    // The uniqueness key of any stored name, also one from before these rules.
    std::string key(std::string_view name) const;
    // The key of the name as written, without folding its case first.
    std::string unfolded_key(std::string_view name) const;

  private:
    USpoofChecker* spoof_ = nullptr;
};

}  // namespace server
