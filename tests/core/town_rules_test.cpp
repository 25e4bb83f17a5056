// The town's merge and combination rules: what a second tap joins, by kind name and level.
#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

#include "core/town_rules.h"
#include "tests/support/case_names.h"

namespace {

using town_rules::Join;
using town_rules::Shop;

// Feeds pairs of shops to join_of and checks both the join and the kind it names, then asks
// has_partner about single names. A row of the table reaches JoinOfTwoShops through GetParam as
// one test of its own. The selected shop is passed first and the target second, so a pair that
// should join in either order needs two rows.
struct JoinCase {
    // Labels a failure and, through from_words, names the test; gtest refuses two tests of one
    // name in a suite, so a new row needs its own words.
    const char* what;
    Shop selected;
    Shop target;
    Join join;
    // The kind a combination makes; a row that merges or does not join expects it empty.
    std::string_view kind;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of JoinCase.
void PrintTo(const JoinCase& c, std::ostream* out) {
    *out << c.what << ": " << c.selected.name << " Lv." << c.selected.level << " then "
         << c.target.name << " Lv." << c.target.level;
}

class TownRules : public testing::TestWithParam<JoinCase> {};

TEST_P(TownRules, JoinOfTwoShops) {
    const JoinCase& c = GetParam();
    const town_rules::JoinResult result = town_rules::join_of(c.selected, c.target);
    EXPECT_EQ(result.join, c.join) << c.what;
    EXPECT_EQ(result.kind, c.kind) << c.what;
}

// A merge needs equal names and levels below the maximum: Grocery at 2 of 5 merges with its equal,
// at 5 of 5 it does not. A combination needs both shops at their own maximum, which differs by
// kind: 5 of 5 with 4 of 5 gives nothing, while Bookstore and Cafe at 3 of 3 give a Mall.
INSTANTIATE_TEST_SUITE_P(
    Core, TownRules,
    testing::Values(
        JoinCase{"equal shops merge", {"Grocery", 2, 5}, {"Grocery", 2, 5}, Join::Merge, ""},
        JoinCase{"unequal levels", {"Grocery", 2, 5}, {"Grocery", 3, 5}, Join::None, ""},
        JoinCase{"at the maximum", {"Grocery", 5, 5}, {"Grocery", 5, 5}, Join::None, ""},
        JoinCase{
            "partners below the maximum", {"Food Store", 1, 5}, {"Grocery", 1, 5}, Join::None, ""},
        JoinCase{"one partner below", {"Food Store", 5, 5}, {"Grocery", 4, 5}, Join::None, ""},
        JoinCase{
            "food and grocery", {"Food Store", 5, 5}, {"Grocery", 5, 5}, Join::Combine, "Cafe"},
        JoinCase{
            "grocery and food", {"Grocery", 5, 5}, {"Food Store", 5, 5}, Join::Combine, "Cafe"},
        JoinCase{"copy and grocery",
                 {"Photocopy Store", 5, 5},
                 {"Grocery", 5, 5},
                 Join::Combine,
                 "Bookstore"},
        JoinCase{"food and copy",
                 {"Food Store", 5, 5},
                 {"Photocopy Store", 5, 5},
                 Join::Combine,
                 "Bookstore"},
        JoinCase{"bookstore and cafe", {"Bookstore", 3, 3}, {"Cafe", 3, 3}, Join::Combine, "Mall"},
        JoinCase{"copy and cafe", {"Photocopy Store", 5, 5}, {"Cafe", 3, 3}, Join::None, ""},
        JoinCase{"malls at the maximum", {"Mall", 4, 4}, {"Mall", 4, 4}, Join::None, ""},
        JoinCase{"malls below", {"Mall", 1, 4}, {"Mall", 1, 4}, Join::Merge, ""},
        JoinCase{"an empty lot", {"Grocery", 1, 5}, {"Lot", 0, 0}, Join::None, ""}),
    [](const testing::TestParamInfo<JoinCase>& info) {
        return case_names::from_words(info.param.what);
    });

TEST(TownRules, OnlyTheMallHasNoPartner) {
    for (std::string_view name :
         {"Photocopy Store", "Food Store", "Grocery", "Cafe", "Bookstore"}) {
        EXPECT_TRUE(town_rules::has_partner(name)) << name;
    }
    // A partner here means another kind to combine with: two malls at 1 of 4 do merge, yet a mall
    // has no partner.
    EXPECT_FALSE(town_rules::has_partner("Mall"));
    EXPECT_FALSE(town_rules::has_partner("None"));
}

}  // namespace
