// The keys an order is saved under and the most the Regulars perk may add to one: the orders keep
// them, and the street's rules, its move and the table of saved keys bound and clear them too.
#pragma once

#include <array>

// The key of what the Regulars perk added to an order, beside its four own.
inline constexpr const char* kMissionBonusSuffix = "Bonus";
// Far beyond any income a street makes in minutes, and far below where money stops counting.
inline constexpr double kMostOrderBonus = 1e15;

// The suffixes of an order's four keys, in the order they are saved.
inline constexpr std::array<const char*, 4> kMissionKeySuffixes{"Amount", "Request", "Reward",
                                                                "Portrait"};
