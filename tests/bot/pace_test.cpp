// The bot's pace log and its check against the quoted milestones, which CI's verdict rests on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/bot/bot_pace.h"

namespace {

// Runs made-up games through the pace log, the table reader and the check of played against quoted
// times. This helper turns milestones into texts such as "Cafe Lv. 1 0:00:40", so that name, time
// and order are compared at once and a failure prints readably.
std::vector<std::string> names_of(const std::vector<Milestone>& list) {
    std::vector<std::string> out;
    for (const Milestone& m : list) {
        out.push_back(m.name + " " + clock_text(m.seconds));
    }
    return out;
}

TEST(BotPace, TheFirstShopOfEachKindAndLevelIsKeptOnce) {
    PaceLog log;
    log.observe(0, {"Lot", "Grocery", "Lot"}, {0, 1, 0});
    // At 40 s the first shop is still Grocery 1, already logged at 0 s, so the second shop's level
    // 2 and the Cafe are the new entries. The call at 95 s repeats known pairs and adds nothing.
    log.observe(40, {"Grocery", "Grocery", "Cafe"}, {1, 2, 1});
    log.observe(95, {"Grocery", "Lot", "Cafe"}, {2, 0, 1});
    EXPECT_EQ(names_of(log.milestones()),
              (std::vector<std::string>{"Grocery Lv. 1 0:00:00", "Grocery Lv. 2 0:00:40",
                                        "Cafe Lv. 1 0:00:40"}));
    // Hours run on past 24, and the fraction is cut rather than rounded: 9.9 s shows as 09.
    EXPECT_EQ(clock_text(37 * 3600 + 5 * 60 + 9.9), "37:05:09");
}

TEST(BotPace, MilestoneRowsAreReadFromTheTablesOfAText) {
    const std::string text =
        "# Notes\n"
        "| Milestone | Game time |\n|---|---|\n"
        "| Photocopy Store Lv. 1 | 0:00:00 |\n"
        "| Mall Lv. 4 | 7:24:56 |\n"
        "| 0:30:00 | 112988 | 76265 |\n"
        "A line that mentions | Cafe Lv. 1 | 0:01:00 | in passing\n";
    // The heading, the divider, the row that starts with a time and the prose line with bars in it
    // are passed over; order follows the text.
    EXPECT_EQ(names_of(read_milestones(text)),
              (std::vector<std::string>{"Photocopy Store Lv. 1 0:00:00", "Mall Lv. 4 7:24:56"}));
}

TEST(BotPace, OnlyMilestonesOfTheCheckedMinutesThatMovedTooFarAreReported) {
    const std::vector<Milestone> quoted = {{"Photocopy Store Lv. 1", 0},
                                           {"Grocery Lv. 1", 600},
                                           {"Cafe Lv. 1", 1500},
                                           {"Mall Lv. 1", 3600}};
    const struct {
        std::vector<Milestone> played;
        std::vector<std::string> moves;
    } cases[] = {
        {{{"Photocopy Store Lv. 1", 5}, {"Grocery Lv. 1", 600}, {"Cafe Lv. 1", 1500}}, {}},
        // 20 % of ten minutes either way.
        {{{"Photocopy Store Lv. 1", 0}, {"Grocery Lv. 1", 719}, {"Cafe Lv. 1", 1500}}, {}},
        {{{"Photocopy Store Lv. 1", 0}, {"Grocery Lv. 1", 481}, {"Cafe Lv. 1", 1500}}, {}},
        {{{"Photocopy Store Lv. 1", 0}, {"Grocery Lv. 1", 721}, {"Cafe Lv. 1", 1500}},
         {"Grocery Lv. 1: reached at 0:12:01, quoted 0:10:00"}},
        // Not reached in 30 minutes: too late only once 30 minutes are more than 20 % late.
        {{{"Photocopy Store Lv. 1", 0}, {"Grocery Lv. 1", 600}}, {}},
        {{{"Photocopy Store Lv. 1", 0}, {"Cafe Lv. 1", 1500}},
         {"Grocery Lv. 1: quoted 0:10:00, not reached in 0:30:00"}},
        // Reached early: a later milestone, or one never quoted.
        {{{"Photocopy Store Lv. 1", 0}, {"Grocery Lv. 1", 600}, {"Mall Lv. 1", 1700}},
         {"Mall Lv. 1: reached at 0:28:20, quoted 1:00:00"}},
        {{{"Photocopy Store Lv. 1", 0}, {"Grocery Lv. 1", 600}, {"Bookstore Lv. 1", 1200}},
         {"Bookstore Lv. 1: reached at 0:20:00, not quoted"}},
        // Past the checked minutes nothing counts.
        {{{"Photocopy Store Lv. 1", 0}, {"Grocery Lv. 1", 600}, {"Bookstore Lv. 1", 1801}}, {}},
    };
    // The last arguments are 30 checked minutes and a tolerance of 0.2. Grocery, quoted at 600 s,
    // may move by 120 s: 481 and 719 pass, 721 is reported. A Cafe missing at 1800 s is 300 s
    // late, exactly 20 % of 1500, so it goes unreported. A quoted time of 0 still has some slack,
    // as 5 s passes.
    for (const auto& c : cases) {
        EXPECT_EQ(pace_moves(quoted, c.played, 30, 0.2), c.moves)
            << names_of(c.played).size() << " milestones, the last " << names_of(c.played).back();
    }
}

// The long game's figures: waits run from purchase to purchase and to the end of the game;
// stretches without a goal count only after the first hour, a move being a goal too.
TEST(BotPace, TheLongGameCountsItsLongestWaitAndStretchWithoutAGoal) {
    PaceWatch watch;
    for (const double t : {10.0, 70.0, 4000.0, 4300.0}) {
        watch.purchase(t);
    }
    watch.goal(100);
    watch.goal(3000);
    watch.goal(6000);
    watch.move(9000);
    // Waits: 3930 s between 70 and 4000, and 9700 s from the last purchase to the end.
    EXPECT_EQ(watch.longest_wait(14000), 9700);
    EXPECT_EQ(watch.longest_wait(4500), 3930);
    // Goals after the first hour: 3600 to 6000, 6000 to 9000, then 9000 to the end.
    EXPECT_EQ(watch.longest_without_goal(10000), 3000);
    EXPECT_EQ(watch.longest_without_goal(14000), 5000);
    EXPECT_EQ(watch.longest_without_goal(3000), 0);
    EXPECT_EQ(watch.summary(14000),
              "pace over 3:53:20: longest wait 162 min, longest stretch without a new goal 83 "
              "min, resets 1");
}

}  // namespace
