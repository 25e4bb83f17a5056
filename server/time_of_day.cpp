// Formats the UTC time of day that the game compares with its last exit.
#include "server/time_of_day.h"

#include <cstdio>

namespace server {

namespace {

// Exactly `digits` decimal digits at `at`, or -1.
int digits_at(std::string_view text, std::size_t at, std::size_t digits) {
    // Checking the whole range first means that a result of 0 or more also proves the text reaches
    // at + digits.
    if (at + digits > text.size()) {
        return -1;
    }
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "HH:MM:SS" at `at`, as seconds since midnight, or -1.
int clock_at(std::string_view text, std::size_t at) {
    // The offsets 0, 3 and 6 step over the two colons.
    const int h = digits_at(text, at, 2);
    const int m = digits_at(text, at + 3, 2);
    const int s = digits_at(text, at + 6, 2);
    // The digit checks must come first: once they pass, the text is known to hold all eight
    // characters, and the colons can be read by index. A leap second such as 23:59:60 is refused.
    if (h < 0 || m < 0 || s < 0 || text[at + 2] != ':' || text[at + 5] != ':' || h > 23 || m > 59 ||
        s > 59) {
        return -1;
    }
    // "01:02:03" gives (1 * 60 + 2) * 60 + 3 = 3723.
    return (h * 60 + m) * 60 + s;
}

}  // namespace

// The length alone picks the form: 8 characters are a clock time, 20 a full instant, and nothing
// else is read.
std::optional<std::chrono::system_clock::time_point> parse_service_time(
    std::string_view text, std::chrono::system_clock::time_point today) {
    using namespace std::chrono;
    if (text.size() == 8) {
        const int clock = clock_at(text, 0);
        if (clock < 0) {
            return std::nullopt;
        }
        return floor<days>(today) + seconds(clock);
    }
    // The length is tested first, so the fixed positions after it exist. The colons are left to
    // clock_at.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[19] != 'Z') {
        return std::nullopt;
    }
    const int y = digits_at(text, 0, 4);
    const int mo = digits_at(text, 5, 2);
    const int d = digits_at(text, 8, 2);
    const int clock = clock_at(text, 11);
    if (y < 0 || mo < 0 || d < 0 || clock < 0) {
        return std::nullopt;
    }
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)),
                              day(static_cast<unsigned>(d))};
    // Catches days the month lacks, such as 2023-02-29, which pass the digit checks.
    if (!date.ok()) {
        return std::nullopt;
    }
    return sys_days(date) + seconds(clock);
}

std::string utc_time_of_day(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    // Flooring, unlike truncation, rounds down before 1970 as well, so the difference stays within
    // 0 to 86399 seconds.
    const auto since_midnight = floor<seconds>(now) - floor<days>(now);
    const hh_mm_ss clock(since_midnight);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

}  // namespace server
