// The time service's answer: the time of day in UTC.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// "HH:MM:SS" on the 24-hour clock, two digits each.
std::string utc_time_of_day(std::chrono::system_clock::time_point now);

// A fixed time for the time service: "HH:MM:SS" on the UTC day of `today`, or an instant
// "YYYY-MM-DDTHH:MM:SSZ". Nothing for any other text or an impossible date or time.
std::optional<std::chrono::system_clock::time_point> parse_service_time(
    std::string_view text, std::chrono::system_clock::time_point today);

}  // namespace server
