// Lot taps: selecting, merging, combining partner kinds, the mall at its maximum, demolition.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "scenes/save_banner.h"
#include "tests/support/case_names.h"
#include "tests/support/mini_town.h"

namespace {

// Indexed by kind in the order of mini::kBuildingNames, so the entries must stay in that order.
constexpr const char* kOpenKeys[] = {"PhotoshopOpen", "FoodstoreOpen", "GroceryOpen",
                                     "CafeOpen",      "BookstoreOpen", "MallOpen"};

// True if the clip is anywhere among the sounds taken, whatever else was played with it.
bool played(mini::MiniTown& town, const std::string& clip) {
    const std::vector<std::string> sounds = town.engine.take_sounds();
    return std::find(sounds.begin(), sounds.end(), clip) != sounds.end();
}

// Kinds are indexes into mini::kBuildingNames. The test also casts result_kind to e_ItemToProduce,
// so the item values have to follow the same order.
struct MergeCase {
    int kind_a, level_a, kind_b, level_b;
    int result_kind, result_level;
    const char* sound;
};

void PrintTo(const MergeCase& c, std::ostream* out) {
    *out << mini::kBuildingNames[c.kind_a] << " Lv." << c.level_a << " and "
         << mini::kBuildingNames[c.kind_b] << " Lv." << c.level_b << " make "
         << mini::kBuildingNames[c.result_kind] << " Lv." << c.result_level;
}

// Each pair runs in both tap orders and GoogleTest needs unique names, hence the suffix for the
// second order.
std::string merge_case_name(const testing::TestParamInfo<std::tuple<MergeCase, bool>>& info) {
    const MergeCase& c = std::get<0>(info.param);
    return case_names::from_words(std::string(mini::kBuildingNames[c.kind_a]) + " " +
                                  std::to_string(c.level_a) + " " + mini::kBuildingNames[c.kind_b] +
                                  " " + std::to_string(c.level_b) +
                                  (std::get<1>(info.param) ? " second tapped first" : ""));
}

class LotMerge : public testing::TestWithParam<std::tuple<MergeCase, bool>> {};

// The shops always stand on lots 2 and 7 and only the tap order changes, so a result tied to a
// fixed lot, or to the lower index, would fail in one of the two runs.
TEST_P(LotMerge, ResultLandsOnTheSecondLotTapped) {
    const auto& [c, b_first] = GetParam();
    mini::MiniTown town;
    town.build();
    town.place(2, c.kind_a, c.level_a);
    town.place(7, c.kind_b, c.level_b);
    town.frames(1);
    // Sounds from building the town are taken and dropped here, so that the check below looks at
    // those of the taps.
    town.engine.take_sounds();
    const int first = b_first ? 7 : 2;
    const int second = b_first ? 2 : 7;

    ASSERT_TRUE(town.tap_lot(first));
    EXPECT_EQ(town.gm->m_SelectingState, 1);
    // This frame lets the lots react to the selection before the second tap, as they would between
    // two taps of a player.
    town.frames(1);
    ASSERT_TRUE(town.tap_lot(second));

    const std::string result = mini::kBuildingNames[c.result_kind];
    EXPECT_EQ(town.gm->m_LotName[second], result);
    EXPECT_EQ(town.gm->m_LotLevels[second], c.result_level);
    EXPECT_EQ(town.gm->m_LotItems[second], static_cast<e_ItemToProduce>(c.result_kind));
    EXPECT_EQ(town.gm->m_LotName[first], "Lot");
    EXPECT_EQ(town.gm->m_LotLevels[first], 0);
    EXPECT_EQ(town.gm->m_LotItems[first], e_ItemToProduce::None);
    EXPECT_TRUE(played(town, c.sound));
    EXPECT_EQ(town.gm->m_SelectingState, 0);
    EXPECT_EQ(town.gm->m_SelectedLotName, "None");
    // The tap saved the town as it now stands.
    EXPECT_EQ(town.prefs.get_string("LotName" + std::to_string(second)), result);
    EXPECT_EQ(town.prefs.get_int("LotLevel" + std::to_string(second)), c.result_level);
    EXPECT_EQ(town.prefs.get_string("LotName" + std::to_string(first)), "Lot");
    EXPECT_EQ(town.prefs.get_int(kOpenKeys[c.result_kind]), 1);
    EXPECT_EQ(town.lots[second]->m_BuildingIndexInClass, c.result_kind);
}

// Two shops of one kind and level give that kind one level up: Grocery 2 and 2 make Grocery 3.
// Partner kinds at level 3 give a new kind at level 1: 0 with 1 or 2 makes 4, 1 with 2 makes 3,
// and 3 with 4 makes 5. Bool() doubles the six cases for the tap order.
INSTANTIATE_TEST_SUITE_P(Lots, LotMerge,
                         testing::Combine(testing::Values(MergeCase{2, 2, 2, 2, 2, 3, "merge"},
                                                          MergeCase{0, 3, 1, 3, 4, 1, "combine"},
                                                          MergeCase{0, 3, 2, 3, 4, 1, "combine"},
                                                          MergeCase{1, 3, 2, 3, 3, 1, "combine"},
                                                          MergeCase{3, 3, 4, 3, 5, 1, "combine"},
                                                          MergeCase{5, 1, 5, 1, 5, 2, "merge"}),
                                          testing::Bool()),
                         merge_case_name);

// Level 2 is the mall's last level. The second tap is still delivered, but it changes neither lot
// and only clears the selection.
TEST(LotMerge, MallAtMaximumCombinesWithNothing) {
    mini::MiniTown town;
    town.build();
    town.place(0, 5, 2);
    town.place(1, 5, 2);
    town.frames(1);
    ASSERT_TRUE(town.tap_lot(0));
    town.frames(1);
    ASSERT_TRUE(town.tap_lot(1));
    EXPECT_EQ(town.gm->m_LotName[0], "Mall");
    EXPECT_EQ(town.gm->m_LotLevels[0], 2);
    EXPECT_EQ(town.gm->m_LotName[1], "Mall");
    EXPECT_EQ(town.gm->m_LotLevels[1], 2);
    EXPECT_EQ(town.gm->m_SelectingState, 0);
    EXPECT_EQ(town.gm->m_SelectedLotName, "None");
}

// Lot 3 is equal to itself in kind and level, so a merge rule that forgot to compare the lots
// would raise it to 3 or empty it.
TEST(LotMerge, TapOnTheSelectedLotClearsTheSelection) {
    mini::MiniTown town;
    town.build();
    town.place(3, 1, 2);
    town.frames(1);
    ASSERT_TRUE(town.tap_lot(3));
    EXPECT_EQ(town.gm->m_SelectedLotName, "Food Store");
    EXPECT_EQ(town.gm->m_LotSelectedIndex, 3);
    EXPECT_EQ(town.gm->m_LotSelectedLevel, 2);
    // Level 2 is one short of this kind's maximum of 3.
    EXPECT_FALSE(town.gm->m_MaxLevel);
    town.frames(1);
    ASSERT_TRUE(town.tap_lot(3));
    EXPECT_EQ(town.gm->m_SelectingState, 0);
    EXPECT_EQ(town.gm->m_LotLevels[3], 2);
}

// State 5 outlasts each tap, so the second lot is emptied without calling f_BuldozeState() again.
TEST(LotMerge, DemolitionEmptiesLotsAndStaysInDemolition) {
    mini::MiniTown town;
    town.build();
    town.place(4, 4, 3);
    town.place(5, 0, 1);
    town.gm->f_BuldozeState();
    town.frames(1);
    ASSERT_TRUE(town.tap_lot(4));
    EXPECT_EQ(town.gm->m_SelectingState, 5);
    ASSERT_TRUE(town.tap_lot(5));
    EXPECT_EQ(town.gm->m_SelectingState, 5);
    for (int lot : {4, 5}) {
        EXPECT_EQ(town.gm->m_LotName[lot], "Lot");
        EXPECT_EQ(town.gm->m_LotItems[lot], e_ItemToProduce::None);
        EXPECT_EQ(town.prefs.get_string("LotName" + std::to_string(lot)), "Lot");
    }
    // The registry and the saved data change within the tap, while the picture and the level label
    // follow on the next frame.
    town.frames(1);
    EXPECT_EQ(town.lots[4]->image()->sprite, "lot/empty");
    EXPECT_EQ(town.lots[4]->m_LevelText->text, "");
    EXPECT_FALSE(town.lots[4]->m_LevelObject->active_self());
    // The kind index of the demolished shop stays behind, so it cannot tell whether a lot is
    // empty. The name "Lot" does that.
    EXPECT_EQ(town.lots[4]->m_BuildingIndexInClass, 4);
}

// Two taps in one frame reach the lots before any tint can dim the wrong ones, so the rules
// alone must refuse what the tint would: the shops stay, the selection is cleared.
struct SameFrameCase {
    // Serves as both the test's name and its failure message, so it must differ from case to case.
    const char* what;
    int kind_a, level_a, kind_b, level_b;
};

void PrintTo(const SameFrameCase& c, std::ostream* out) {
    *out << c.what;
}

class TwoTapsInOneFrame : public testing::TestWithParam<SameFrameCase> {};

// The only frame runs before the shops are placed and none runs between the taps. Shop a is on lot
// 1 and is tapped first, shop b on lot 0.
TEST_P(TwoTapsInOneFrame, JoinNothingTheRulesRefuse) {
    const SameFrameCase& c = GetParam();
    mini::MiniTown town;
    town.build();
    town.frames(1);
    town.place(1, c.kind_a, c.level_a);
    town.place(0, c.kind_b, c.level_b);
    ASSERT_TRUE(town.tap_lot(1));
    ASSERT_TRUE(town.tap_lot(0));
    EXPECT_EQ(town.gm->m_LotName[1], mini::kBuildingNames[c.kind_a]) << c.what;
    EXPECT_EQ(town.gm->m_LotLevels[1], c.level_a) << c.what;
    EXPECT_EQ(town.gm->m_LotName[0], mini::kBuildingNames[c.kind_b]) << c.what;
    EXPECT_EQ(town.gm->m_LotLevels[0], c.level_b) << c.what;
    // A refused join drops the selection; it does not pass it on to the second lot.
    EXPECT_EQ(town.gm->m_SelectingState, 0) << c.what;
    EXPECT_EQ(town.gm->m_SelectedLotName, "None") << c.what;
    EXPECT_EQ(town.prefs.get_string("LotName0"), mini::kBuildingNames[c.kind_b]) << c.what;
}

// Each case breaks one condition of a join. A merge needs equal levels below the maximum, a
// combination needs two partner kinds both at their maximum: kinds 0 and 3 are both at 3 here but
// are no partners.
INSTANTIATE_TEST_SUITE_P(Lots, TwoTapsInOneFrame,
                         testing::Values(SameFrameCase{"partner kinds at level 1", 0, 1, 1, 1},
                                         SameFrameCase{"partner kinds, one below its maximum", 1, 3,
                                                       2, 2},
                                         SameFrameCase{"one kind at unequal levels", 2, 2, 2, 1},
                                         SameFrameCase{"one kind, the lower selected", 2, 1, 2, 2},
                                         SameFrameCase{"one kind at its maximum", 0, 3, 0, 3},
                                         SameFrameCase{"kinds that never combine", 0, 3, 3, 3},
                                         SameFrameCase{"malls at their maximum", 5, 2, 5, 2}),
                         [](const testing::TestParamInfo<SameFrameCase>& info) {
                             return case_names::from_words(info.param.what);
                         });

// The counterpart to the refusals: the same two taps without a frame between them must still join
// what may be joined. A second tap that simply cleared the selection would pass the cases above
// and fail here.
TEST(TwoTapsInOneFrame, EqualShopsStillMerge) {
    mini::MiniTown town;
    town.build();
    town.frames(1);
    town.place(1, 4, 2);
    town.place(0, 4, 2);
    ASSERT_TRUE(town.tap_lot(1));
    ASSERT_TRUE(town.tap_lot(0));
    EXPECT_EQ(town.gm->m_LotName[0], "Bookstore");
    EXPECT_EQ(town.gm->m_LotLevels[0], 3);
    EXPECT_EQ(town.gm->m_LotName[1], "Lot");
}

// The emptied lot still shows its shop until its next frame; a third tap on it picks up nothing.
TEST(TwoTapsInOneFrame, ALotMergedAwayCannotBeSelectedBeforeItRedraws) {
    mini::MiniTown town;
    town.build();
    town.place(1, 2, 1);
    town.place(0, 2, 1);
    // Level 2 matches what the first merge leaves on lot 0, so this shop can take part in a second
    // merge.
    town.place(2, 2, 2);
    town.frames(1);
    ASSERT_TRUE(town.tap_lot(1));
    ASSERT_TRUE(town.tap_lot(0));
    ASSERT_TRUE(town.tap_lot(1));
    EXPECT_EQ(town.gm->m_SelectingState, 0);
    // Had the third tap selected lot 1, this tap would be the second of a pair. As it is, it
    // starts a new selection, and the level 2 shops on lots 2 and 0 make level 3.
    ASSERT_TRUE(town.tap_lot(2));
    ASSERT_TRUE(town.tap_lot(0));
    EXPECT_EQ(town.gm->m_LotLevels[0], 3);
    EXPECT_EQ(town.gm->m_LotName[1], "Lot");
    EXPECT_EQ(town.gm->m_LotName[2], "Lot");
}

// Merging and combining find the combined kinds by name, wherever the catalogue puts them.
TEST(LotMerge, CombinedKindsMayStandInAnyOrder) {
    mini::MiniTownConfig config;
    // The cafe is now at index 5 and the mall at index 3, so place(3, 5, 3) below puts up a cafe.
    std::swap(config.buildings[3], config.buildings[5]);
    mini::MiniTown town(config);
    town.build();
    town.place(0, 1, 3);
    town.place(1, 2, 3);
    town.place(2, 0, 3);
    town.place(3, 5, 3);
    town.frames(1);
    ASSERT_TRUE(town.tap_lot(0));
    town.frames(1);
    // With the kind at index 1 selected at level 3, both of its possible partners accept taps. The
    // cafe is also at level 3 but is no partner, so it refuses them.
    EXPECT_TRUE(town.lots[1]->image()->accepts_taps);
    EXPECT_TRUE(town.lots[2]->image()->accepts_taps);
    EXPECT_FALSE(town.lots[3]->image()->accepts_taps);
    ASSERT_TRUE(town.tap_lot(1));
    EXPECT_EQ(town.gm->m_LotName[1], "Cafe");
    EXPECT_EQ(town.lots[1]->m_BuildingIndexInClass, 5);
    // The item stays the cafe's own although its index has moved to 5.
    EXPECT_EQ(town.gm->m_LotItems[1], e_ItemToProduce::BubbleTea);
    // The cafe is recorded as a cafe, under the key saved games know it by.
    EXPECT_TRUE(town.achievements->m_CafeOpen);
    // Index 5 is usually the mall's, so recording the opening by index would set the mall's flag
    // and key here.
    EXPECT_FALSE(town.achievements->m_MallOpen);
    EXPECT_EQ(town.prefs.get_int("CafeOpen"), 1);
    EXPECT_FALSE(town.prefs.has_key("MallOpen"));
}

// One tap, one save of the whole town: a merge writes no more than a selection does.
TEST(LotMerge, AMergeTapSavesTheTownOnce) {
    mini::MiniTown town;
    town.build();
    town.place(2, 1, 1);
    town.place(7, 1, 1);
    // The kind is recorded as opened beforehand, so that a first opening does not enter the
    // comparison of the two taps.
    town.achievements->f_CheckOpen("Food Store");
    town.frames(1);
    int writes = town.memory_prefs.write_count();
    ASSERT_TRUE(town.tap_lot(2));
    const int selection = town.memory_prefs.write_count() - writes;
    // If a selection wrote nothing, the equality below could hold with zero on both sides and
    // prove nothing.
    EXPECT_GT(selection, 0);
    town.frames(1);
    writes = town.memory_prefs.write_count();
    ASSERT_TRUE(town.tap_lot(7));
    EXPECT_EQ(town.gm->m_LotLevels[7], 2);
    EXPECT_EQ(town.memory_prefs.write_count() - writes, selection);
    EXPECT_EQ(town.prefs.get_int("LotLevel7"), 2);
}

// What the player sees of the lots and the selection, and which kinds count as opened.
struct Street {
    // The defaulted comparison covers all the fields, so anything added here is also held to stay
    // unchanged by a failed join.
    std::vector<std::string> names;
    std::vector<int> levels;
    std::vector<e_ItemToProduce> items;
    int selecting_state = 0;
    int selected_index = 0;
    std::string selected_name;
    std::array<bool, 6> opened{};
    bool operator==(const Street&) const = default;
};

// The values are copied, so a later tap does not alter the snapshot. They are matched to the
// fields by position, and selecting_state and selected_index are both int: swapping them would
// still compile.
Street street(mini::MiniTown& town) {
    const Manager_GameManager& gm = *town.gm;
    return {gm.m_LotName,
            gm.m_LotLevels,
            gm.m_LotItems,
            gm.m_SelectingState,
            gm.m_LotSelectedIndex,
            gm.m_SelectedLotName,
            town.achievements->f_Opened()};
}

// Kind and level go on lot 2, the partner on lot 7, and result is the name lot 7 must carry once
// the join succeeds.
struct FailedJoin {
    int kind, level, partner, partner_level;
    const char* result;
};

// A merge or combination the store cannot take does not happen, in play as on disk: both shops
// stay, the first stays selected, the kind it would open is not recorded, the lots show the
// registry and the banner is up; with the store mended the same tap joins them.
TEST(LotMerge, AStoreGivingUpMidTapUndoesTheJoinInPlayAsOnDisk) {
    // The first case is a merge at level 1, the second a combination at level 3 that opens a new
    // kind.
    for (const FailedJoin& c :
         {FailedJoin{1, 1, 1, 1, "Food Store"}, FailedJoin{0, 3, 1, 3, "Bookstore"}}) {
        bool landed = false;
        // Each pass lets the store take one more write before it fails, starting from none, so the
        // join is interrupted at every point until it first lands. The bound of 200 keeps a join
        // that never lands from looping forever.
        for (int k = 0; k < 200 && !landed; ++k) {
            SCOPED_TRACE(std::string(c.result) + "; store gave up after " + std::to_string(k) +
                         " writes");
            // Store and town are new in each pass, so a failed one leaves nothing behind. The
            // store is declared first because the town uses it and must be destroyed before it.
            MemoryPrefs store;
            mini::MiniTown town(mini::MiniTownConfig{}, store);
            SaveBanner* banner = nullptr;
            // The hook has to be set before build(), which is what runs it and fills in the banner
            // pointer.
            town.on_build = [&banner](mini::MiniTown& t) { banner = &make_save_banner(*t.canvas); };
            town.build();
            town.place(2, c.kind, c.level);
            town.place(7, c.partner, c.partner_level);
            // Both kinds are recorded and the town is saved while the store still works, so that
            // disk and play agree before the failure and only the result's kind could be newly
            // opened.
            town.achievements->f_CheckOpen(mini::kBuildingNames[c.kind]);
            town.achievements->f_CheckOpen(mini::kBuildingNames[c.partner]);
            town.gm->f_SaveLotData();
            town.frames(1);
            ASSERT_TRUE(town.tap_lot(2));
            town.frames(1);
            // Taken after the first tap, so the snapshot includes lot 2 being selected.
            const Street before = street(town);

            store.fail_after_writes(k);
            ASSERT_TRUE(town.tap_lot(7));
            // What landed is what the next start finds; play must show the same.
            landed = store.get_string("LotName2") == "Lot";
            EXPECT_EQ(town.gm->m_LotName[2] == "Lot", landed);
            if (landed) {
                continue;
            }
            EXPECT_EQ(street(town), before);
            // No frame has run since the tap: the lots' own copies must be back in step with the
            // registry at once, without waiting for a redraw.
            for (std::size_t i = 0; i < town.lots.size(); ++i) {
                EXPECT_EQ(town.lots[i]->m_LotName, town.gm->m_LotName[i]) << i;
                EXPECT_EQ(town.lots[i]->m_CurrentLevel, town.gm->m_LotLevels[i]) << i;
            }
            EXPECT_EQ(store.get_string("LotName7"), mini::kBuildingNames[c.partner]);
            EXPECT_EQ(store.get_int("LotLevel7"), c.partner_level);
            // Holds in both cases: the merge has nothing to do with a bookstore, and the failed
            // combination must not leave its key behind.
            EXPECT_FALSE(store.has_key("BookstoreOpen"));
            town.frames(1);
            EXPECT_TRUE(banner->m_Panel->active_in_hierarchy());

            store.stop_failing();
            // Lot 2 is not tapped again. It stayed selected through the failure, so this one tap
            // completes the join.
            ASSERT_TRUE(town.tap_lot(7));
            EXPECT_EQ(town.gm->m_LotName[2], "Lot");
            EXPECT_EQ(town.gm->m_LotName[7], c.result);
            EXPECT_EQ(store.get_string("LotName7"), c.result);
            // Only the case with kind 0 combines into a bookstore; the merge must still leave the
            // key unset.
            EXPECT_EQ(store.has_key("BookstoreOpen"), c.kind == 0);
            town.frames(1);
            EXPECT_FALSE(banner->m_Panel->active_self());
        }
        // Fails if the loop ran out of passes, since otherwise a join that never succeeds would go
        // through on the failure checks alone.
        EXPECT_TRUE(landed) << c.result;
    }
}

}  // namespace
