// How long the player was away, from the exit and the service's times.
#pragma once

#include <cstdint>
#include <optional>

// The longest absence that is paid: one day less a second.
inline constexpr int32_t kMaxSecondsAway = 86399;

// Whole seconds away. With both Unix times, their difference clamped to 0 … kMaxSecondsAway.
// Without them, from the two times of day (seconds since midnight): a small negative difference
// is the clocks disagreeing and counts 0, a larger one means midnight was crossed.
int32_t seconds_away(int32_t p_LoginOfDay, int32_t p_LogoutOfDay,
                     std::optional<int64_t> p_LoginUnix, std::optional<int64_t> p_LogoutUnix);
