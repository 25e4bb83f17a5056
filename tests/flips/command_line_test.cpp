// shopstreet-flips's command line: each wrong value is refused with the option and the value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/flips/command_line.h"

namespace {

// The error text is compared whole, so its wording is part of what is tested. 18446744073709551616
// is one more than an unsigned 64-bit number holds, and "12abc" shows that leading digits are not
// enough. In the last case two values are bad and only --seed, the first of them, is reported.
TEST(FlipsCommandLine, RefusesEachBadValueWithTheOptionAndTheValue) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--flips", "x"}, "--flips: x is not an allowed value"},
        {{"--flips", "1000001"}, "--flips: 1000001 is not an allowed value"},
        {{"--flips", "12abc"}, "--flips: 12abc is not an allowed value"},
        {{"--log-flips", "-1"}, "--log-flips: -1 is not an allowed value"},
        {{"--log-flips", "1.5"}, "--log-flips: 1.5 is not an allowed value"},
        {{"--seed", "18446744073709551616"},
         "--seed: 18446744073709551616 is not an allowed value"},
        {{"--seed", ""}, "--seed:  is not an allowed value"},
        {{"--bogus", "1"}, "unknown option --bogus"},
        {{"400"}, "unknown option 400"},
        {{"--game"}, "--game wants a value"},
        {{"--flips", "5", "--seed", "x", "--log-flips", "y"}, "--seed: x is not an allowed value"},
    };
    // Options and error are new for each case, so a message left by one case cannot satisfy the
    // next.
    for (const auto& c : cases) {
        flips::Options o;
        std::string error;
        EXPECT_FALSE(flips::parse_command_line(c.args, o, error)) << c.says;
        EXPECT_EQ(error, c.says);
    }
}

// --flips comes first as 3 and last as 0, and 0 wins, which also shows that zero is allowed. The
// seed is the largest unsigned 64-bit value.
TEST(FlipsCommandLine, TakesEveryOptionAndTheLastOfARepeatedOne) {
    flips::Options o;
    std::string error;
    ASSERT_TRUE(flips::parse_command_line({"--flips", "3", "--log-flips", "1000000", "--seed",
                                           "18446744073709551615", "--game", "g", "--flips", "0"},
                                          o, error))
        << error;
    EXPECT_EQ(o.flips, 0);
    EXPECT_EQ(o.log_flips, 1000000);
    EXPECT_EQ(o.seed, 18446744073709551615u);
    EXPECT_EQ(o.game, "g");
}

// An empty argument list is a success, and the options keep the values they were constructed with.
TEST(FlipsCommandLine, KeepsTheDefaultsWithoutArguments) {
    flips::Options o;
    std::string error;
    ASSERT_TRUE(flips::parse_command_line({}, o, error)) << error;
    EXPECT_EQ(o.flips, 400);
    EXPECT_EQ(o.log_flips, 160);
    EXPECT_EQ(o.seed, 1u);
    EXPECT_EQ(o.game, "");
}

}  // namespace
