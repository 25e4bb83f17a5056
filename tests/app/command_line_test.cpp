// The game's command line: every option that wants a kind of value refuses the others by name,
// and the words it does not know or that lack their value are named too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"

namespace {

TEST(GameCommandLine, RefusesEachBadValueWithItsOwnReason) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--seed", "-1"}, "--seed wants a whole number, not -1"},
        {{"--seed", "1x"}, "--seed wants a whole number, not 1x"},
        {{"--size", "15x100"}, "--size wants WxH between 16 and 8192, not 15x100"},
        {{"--size", "100"}, "--size wants WxH between 16 and 8192, not 100"},
        {{"--frame-seconds", "0"}, "--frame-seconds wants a number above 0 and at most 10, not 0"},
        {{"--frame-seconds", "nan"}, "--frame-seconds wants a number above 0"},
        {{"--settle-seconds", "3601"}, "--settle-seconds wants a number above 0 and at most 3600"},
        {{"--ads-fail", "1000001"}, "--ads-fail wants a whole number from 0 to 1000000"},
        {{"--title-id", ""}, "--title-id wants a name"},
        {{"--server", "ftp://h"}, "--server wants an http:// or https:// address"},
        {{"--seed"}, "--seed needs a value"},
        {{"--headless", "--script"}, "--script needs a value"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"--headless", "stray"}, "unknown option stray"},
        // The first wrong value given is the one named.
        {{"--size", "1x1", "--seed", "x"}, "--size wants"},
        {{"--seed", "x", "--size", "1x1"}, "--seed wants"},
        {{"--seed", "x", "--seed", "1"}, "--seed wants a whole number, not x"},
        {{"--export-save", "a", "--import-save", "b"}, "only one of --restore-backup"},
        {{"--restore-backup", "--seed", "2"}, "go alone, with --data-dir at most, not with --seed"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_settings(c.args, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(GameCommandLine, KeepsTheLastOfARepeatedOptionAndTheFlagsGiven) {
    std::string error;
    const auto s = parse_settings({"--seed", "3", "--seed", "9", "--size", "20x30", "--headless",
                                   "--script", "--cheats", "--frame-seconds", "0.5"},
                                  error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->seed, 9u);
    EXPECT_EQ(s->screenshot_width, 20);
    EXPECT_EQ(s->screenshot_height, 30);
    EXPECT_TRUE(s->headless);
    // A value is taken as it stands, even one that looks like an option.
    EXPECT_EQ(s->script, "--cheats");
    EXPECT_FALSE(s->cheats);
    EXPECT_FLOAT_EQ(s->frame_seconds, 0.5f);

    const auto restore = parse_settings({"--data-dir", "d", "--restore-backup", "b.db"}, error);
    ASSERT_TRUE(restore) << error;
    EXPECT_EQ(restore->save_command, SaveCommand::RestoreBackup);
    EXPECT_EQ(restore->save_file, "b.db");
    EXPECT_EQ(restore->data_dir, "d");
}

}  // namespace
