// How long the player was away, from the exit and the service's times.
#include "time/time_away.h"

#include <algorithm>

namespace {

// Clocks that disagree by up to half an hour are taken for the same moment.
constexpr int32_t kClockDisagreement = 1800;
constexpr int32_t kSecondsPerDay = 86400;

}  // namespace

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
