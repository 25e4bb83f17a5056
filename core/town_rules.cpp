// The merge and combination rules of the town's lots.
#include "core/town_rules.h"

namespace town_rules {

// The table lists each pair once, so both orders are tried; a Grocery tapped onto a Food Store
// still finds the Cafe.
std::string_view combined_kind(std::string_view a, std::string_view b) {
    for (const Combination& c : kCombinations) {
        if ((c.one == a && c.other == b) || (c.one == b && c.other == a)) {
            return c.result;
        }
    }
    return {};
}

bool has_partner(std::string_view name) {
    for (const Combination& c : kCombinations) {
        if (c.one == name || c.other == name) {
            return true;
        }
    }
    return false;
}

JoinResult join_of(const Shop& selected, const Shop& target) {
    // Level 0 marks an empty lot. Without this test two empty lots, alike in name and level, could
    // pass the merge test below.
    if (selected.level < 1 || target.level < 1) {
        return {};
    }
    if (selected.name == target.name && selected.level == target.level &&
        target.level < target.max_level) {
        return {Join::Merge, {}};
    }
    const bool both_at_maximum =
        selected.level == selected.max_level && target.level == target.max_level;
    const std::string_view kind = combined_kind(selected.name, target.name);
    // Partners not yet both at maximum join nothing, and neither do two full-level shops whose
    // pair the table lacks.
    if (both_at_maximum && !kind.empty()) {
        return {Join::Combine, kind};
    }
    return {};
}

}  // namespace town_rules
