// How long the player was away, from the exit and the service's times.
#pragma once

#include <cstdint>
#include <optional>

// The longest absence that is paid: one day less a second.
inline constexpr int32_t kMaxSecondsAway = 86399;

// Whole seconds away. With both Unix times, their difference clamped to 0 … kMaxSecondsAway.
// Without them, from the two times of day (seconds since midnight): a small negative difference
// is the clocks disagreeing and counts 0, a larger one means midnight was crossed.
// Whether a Unix time falls on the given time of day (seconds since midnight, UTC) within
// p_Slack seconds either way, midnight included: the service's Unix part and its time of day, or
// the stored exit's, must tell the same moment before the Unix time is trusted.
bool unix_agrees_with_time_of_day(int64_t p_Unix, int32_t p_OfDay, int32_t p_Slack);

int32_t seconds_away(int32_t p_LoginOfDay, int32_t p_LogoutOfDay,
                     std::optional<int64_t> p_LoginUnix, std::optional<int64_t> p_LogoutUnix);
