// shopstreet-server's --service-time: a fixed time for the time service, or a clear refusal.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "server/command_line.h"

namespace {

// Passes two argument lists to the command-line parser and checks both outcomes: a command whose
// options hold the parsed instant, or a message that ends with the rejected value.
TEST(ServiceTimeOption, FixesTheTimeServiceOrSaysWhatIsWrong) {
    const char* good[] = {"shopstreet-server", "--listen",       "127.0.0.1:0",         "--db",
                          "x.sqlite3",         "--service-time", "2026-12-23T10:00:00Z"};
    // The count must match the array: the program name and three option-value pairs make 7.
    const auto parsed = server::parse_command_line(7, good);
    ASSERT_TRUE(std::holds_alternative<server::ServerCommand>(parsed));
    // This reference points into parsed, which must outlive it. The assertion above comes first
    // because std::get throws when the variant holds the message instead.
    const auto& options = std::get<server::ServerCommand>(parsed).options;
    ASSERT_TRUE(options.service_time);
    EXPECT_EQ(
        std::chrono::duration_cast<std::chrono::seconds>(options.service_time->time_since_epoch())
            .count(),
        1798020000);

    const char* bad[] = {"shopstreet-server", "--listen",       "127.0.0.1:0", "--db",
                         "x.sqlite3",         "--service-time", "noon"};
    const auto refused = server::parse_command_line(7, bad);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_EQ(std::get<std::string>(refused),
              "--service-time must be HH:MM:SS or YYYY-MM-DDTHH:MM:SSZ, got noon");
}

}  // namespace
