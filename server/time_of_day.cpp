// Formats the UTC time of day that the game compares with its last exit.
#include "server/time_of_day.h"

#include <cstdio>

namespace server {

std::string utc_time_of_day(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto since_midnight = floor<seconds>(now) - floor<days>(now);
    const hh_mm_ss clock(since_midnight);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

}  // namespace server
