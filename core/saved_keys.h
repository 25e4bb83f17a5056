// The keys the game saves, each with the type and the range the game reads it with: what a
// saved game brought in from outside may hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// One saved value; the alternative is its type in the store.
using SavedValue = std::variant<int32_t, float, std::string>;

// No key the game writes is longer, and no text it saves comes near this.
inline constexpr std::size_t kMostSavedKeyBytes = 64;
inline constexpr std::size_t kMostSavedTextBytes = 64 * 1024;

// Why a saved game must not hold `p_Value` under `p_Key`: a key the game never writes, another
// type than the game reads it as, or a value outside what the game could have saved. Nothing
// when the game would read it as saved.
std::optional<std::string> saved_value_fault(std::string_view p_Key, const SavedValue& p_Value);
