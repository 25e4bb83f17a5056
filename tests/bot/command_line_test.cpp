// shopstreet-bot's command line: each wrong value is refused with the option and the value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/bot/bot_command_line.h"

namespace {

// Feeds argument lists straight to parse_bot_command_line and checks its return value, its error
// text and the BotOptions it fills. The refusal table pairs each bad list with the exact message
// it must give, and a second test passes good values and reads them back field by field.
TEST(BotCommandLine, RefusesEachBadValueWithTheOptionAndTheValue) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--minutes", "0"}, "--minutes: 0 is not an allowed value"},
        {{"--minutes", "6001"}, "--minutes: 6001 is not an allowed value"},
        {{"--seed", "1.5"}, "--seed: 1.5 is not an allowed value"},
        {{"--look", "0.05"}, "--look: 0.05 is not an allowed value"},
        {{"--frame", "1"}, "--frame: 1 is not an allowed value"},
        {{"--tolerance", "ten"}, "--tolerance: ten is not an allowed value"},
        {{"--player", "greedy"}, "--player: greedy is not an allowed value"},
        {{"--goals", "yes"}, "--goals: yes is not an allowed value"},
        {{"--bogus", "1"}, "unknown option --bogus"},
        {{"--every"}, "--every wants a value"},
        {{"--look", "1", "--every", "0", "--minutes", "0"}, "--every: 0 is not an allowed value"},
    };
    for (const auto& c : cases) {
        // Options and error start fresh for each row, so a message left by one case cannot satisfy
        // the next.
        BotOptions o;
        std::string error;
        EXPECT_FALSE(parse_bot_command_line(c.args, o, error)) << c.says;
        // In the last row --look 1 passes, then --every 0 and --minutes 0 are both bad; the
        // message must name --every, the earlier one in the list.
        EXPECT_EQ(error, c.says);
    }
}

TEST(BotCommandLine, TakesEveryOption) {
    BotOptions o;
    std::string error;
    ASSERT_TRUE(parse_bot_command_line(
        {"--minutes",   "90",      "--seed",   "4",      "--look",  "2",       "--every",
         "10",          "--frame", "0.1",      "--data", "d",       "--check", "c",
         "--tolerance", "0.5",     "--player", "naive",  "--goals", "on"},
        o, error))
        << error;
    EXPECT_EQ(o.minutes, 90);
    EXPECT_EQ(o.seed, 4u);
    EXPECT_EQ(o.look, 2);
    EXPECT_EQ(o.every, 10);
    // 0.1 has no exact binary form, so this comparison allows a few rounding steps; 0.5 below is
    // exact and can use plain equality.
    EXPECT_FLOAT_EQ(o.frame, 0.1f);
    EXPECT_EQ(o.data, "d");
    EXPECT_EQ(o.check, "c");
    EXPECT_EQ(o.tolerance, 0.5);
    EXPECT_EQ(o.player, BotPlayer::Naive);
    EXPECT_TRUE(o.goals);
}

}  // namespace
