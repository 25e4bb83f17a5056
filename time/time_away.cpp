// How long the player was away, from the exit and the service's times.
#include "time/time_away.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Clocks that disagree by up to half an hour are taken for the same moment.
constexpr int32_t kClockDisagreement = 1800;
constexpr int32_t kSecondsPerDay = 86400;

}  // namespace

bool unix_agrees_with_time_of_day(int64_t p_Unix, int32_t p_OfDay, int32_t p_Slack) {
    const int64_t of_day = ((p_Unix % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    const int64_t apart = std::abs(of_day - p_OfDay) % kSecondsPerDay;
    return std::min<int64_t>(apart, kSecondsPerDay - apart) <= p_Slack;
}

int32_t seconds_away(int32_t p_LoginOfDay, int32_t p_LogoutOfDay,
                     std::optional<int64_t> p_LoginUnix, std::optional<int64_t> p_LogoutUnix) {
    if (p_LoginUnix && p_LogoutUnix) {
        const int64_t away = *p_LoginUnix - *p_LogoutUnix;
        return static_cast<int32_t>(std::clamp<int64_t>(away, 0, kMaxSecondsAway));
    }
    const int32_t d = p_LoginOfDay - p_LogoutOfDay;
    if (d >= 0) {
        return d;
    }
    if (d > -kClockDisagreement) {
        return 0;
    }
    return d + kSecondsPerDay;
}
