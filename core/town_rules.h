// The town's merge and combination rules, by kind name: which two shops a second tap joins,
// and into what. The lot taps decide by them; the lots' tint shows them; the catalogue is
// checked against them when it loads.
#pragma once

#include <array>
#include <string_view>

namespace town_rules {

// Two kinds that, both at their maximum levels, combine into a level-1 shop of `result`,
// whichever of the two is selected first.
struct Combination {
    std::string_view one;
    std::string_view other;
    std::string_view result;
};

inline constexpr std::array<Combination, 4> kCombinations{{
    {"Photocopy Store", "Food Store", "Bookstore"},
    {"Photocopy Store", "Grocery", "Bookstore"},
    {"Food Store", "Grocery", "Cafe"},
    {"Cafe", "Bookstore", "Mall"},
}};

// The kind that shops of kinds `a` and `b` combine into; empty when they do not combine.
std::string_view combined_kind(std::string_view a, std::string_view b);

// Whether a shop of kind `name` at its maximum level combines with any kind at all.
bool has_partner(std::string_view name);

// A shop as a tap sees it: its kind's name, its level and its kind's maximum level.
struct Shop {
    std::string_view name;
    int level = 0;
    int max_level = 0;
};

enum class Join { None, Merge, Combine };

struct JoinResult {
    Join join = Join::None;
    // The kind of the combined shop, for Join::Combine.
    std::string_view kind;
};

// What tapping `target` does to a `selected` shop: two shops of one kind and level below the
// maximum merge; two partner kinds both at their maximum combine; anything else joins nothing.
JoinResult join_of(const Shop& selected, const Shop& target);

}  // namespace town_rules
