// The time service's answer: the time of day in UTC.
#pragma once

#include <chrono>
#include <string>

namespace server {

// "HH:MM:SS" on the 24-hour clock, two digits each.
std::string utc_time_of_day(std::chrono::system_clock::time_point now);

}  // namespace server
