// --service-time on the game's command line: the two forms, and the clear errors.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/settings.h"

namespace {

// Feeds argument lists to parse_settings and reads back either the parsed settings or the error
// text. A bare time of day lands on the current UTC date, a full date and time gives that exact
// instant, and without the option service_time stays empty. The second test goes through malformed
// values and options that exclude each other.
TEST(ServiceTimeSetting, TakesATimeOfDayTodayOrAnInstant) {
    using namespace std::chrono;
    std::string error;
    const auto today = parse_settings({"--service-time", "10:00:00"}, error);
    ASSERT_TRUE(today) << error;
    ASSERT_TRUE(today->service_time);
    // Taking off the start of the day leaves the time since midnight, so the hour is checked
    // whatever date the test runs on.
    EXPECT_EQ(*today->service_time - floor<days>(*today->service_time), hours(10));
    EXPECT_EQ(floor<days>(*today->service_time), floor<days>(system_clock::now()));

    const auto instant = parse_settings({"--service-time", "2026-12-23T10:00:00Z"}, error);
    ASSERT_TRUE(instant) << error;
    EXPECT_EQ(duration_cast<seconds>(instant->service_time->time_since_epoch()).count(),
              1798020000);
    EXPECT_FALSE(parse_settings({}, error)->service_time);
}

TEST(ServiceTimeSetting, RefusesOtherTextsAndOtherServers) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--service-time", "10:00"}, "--service-time wants HH:MM:SS or YYYY-MM-DDTHH:MM:SSZ"},
        {{"--service-time", "25:00:00"}, "--service-time wants"},
        {{"--service-time"}, "--service-time needs a value"},
        {{"--service-time", "10:00:00", "--offline"}, "goes without --server and --offline"},
        {{"--server", "http://h:1", "--service-time", "10:00:00"}, "goes without --server"},
    };
    for (const auto& c : cases) {
        // A fresh string per case, so a message left by an earlier case cannot satisfy this one.
        std::string error;
        EXPECT_FALSE(parse_settings(c.args, error)) << c.args.back();
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
