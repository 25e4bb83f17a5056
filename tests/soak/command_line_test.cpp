// shopstreet-soak's command line: each wrong value is refused with the option and the value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/soak/command_line.h"

namespace {

TEST(SoakCommandLine, RefusesEachBadValueWithTheOptionAndTheValue) {
    // The last row holds two bad values after a good one and expects the first bad one to be
    // named, so reading stops there. An option at the end with nothing after it gets a message of
    // its own.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--kills", "x"}, "bad option --kills x"},
        {{"--kills", "10000001"}, "bad option --kills 10000001"},
        {{"--life-ms", "0"}, "bad option --life-ms 0"},
        {{"--life-ms", "600001"}, "bad option --life-ms 600001"},
        {{"--seed", "-3"}, "bad option --seed -3"},
        {{"--bogus", "1"}, "bad option --bogus 1"},
        {{"--kills"}, "--kills needs a value"},
        {{"--seed", "1", "--kills", "y", "--life-ms", "0"}, "bad option --kills y"},
    };
    for (const auto& c : cases) {
        // Fresh options and an empty error for each case keep one refusal from showing up in the
        // next.
        soak::StormOptions options;
        std::string error;
        EXPECT_EQ(soak::parse_command_line(c.args, options, error), soak::CommandLine::Refused)
            << c.says;
        // The whole message is compared, not a part of it.
        EXPECT_EQ(error, c.says);
    }
}

TEST(SoakCommandLine, TakesEveryOptionAndTheHelp) {
    soak::StormOptions options;
    std::string error;
    // A refusal ends the test here, as the values checked below would then mean nothing.
    ASSERT_EQ(soak::parse_command_line({"--kills", "5", "--seed", "7", "--life-ms", "40", "--game",
                                        "g", "--data-dir", "d", "--verbose"},
                                       options, error),
              soak::CommandLine::Run)
        << error;
    EXPECT_EQ(options.kills, 5);
    EXPECT_EQ(options.seed, 7u);
    EXPECT_EQ(options.life_ms, 40);
    EXPECT_EQ(options.game, "g");
    EXPECT_EQ(options.data_dir, "d");
    EXPECT_TRUE(options.verbose);
    // Asking for help wins even after a valid option that would otherwise start a run.
    EXPECT_EQ(soak::parse_command_line({"--kills", "5", "-h"}, options, error),
              soak::CommandLine::Help);
}

}  // namespace
