// Placing a bought shop on a lot: its level, name, log lines and picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/mini_town.h"

namespace {

// level_up is the power-up's value as set in the town, level the whole shop level it must lead to.
struct AllocateCase {
    float level_up;
    int level;
};

// GoogleTest finds this by argument lookup and prints the sentence for a failing case.
void PrintTo(const AllocateCase& c, std::ostream* out) {
    *out << "level-up power-up " << c.level_up << ": the shop starts at Lv." << c.level;
}

class LotAllocate : public testing::TestWithParam<AllocateCase> {};

TEST_P(LotAllocate, ShopStartsAtTheWholePartOfTheLevelUp) {
    mini::MiniTown town;
    town.build();
    // The value must be in place before f_AllocateLot() runs. The entry has index 2, the same as
    // the kind placed on lot 5 below.
    town.powerups->m_BuildingLevelUp[2].m_Value = GetParam().level_up;
    engine::LogCapture log(town.engine.log());
    town.gm->m_SelectedLotName = "Grocery";
    town.lots[5]->f_AllocateLot(5, 2);

    const std::string level = std::to_string(GetParam().level);
    EXPECT_EQ(town.gm->m_LotLevels[5], GetParam().level);
    EXPECT_EQ(town.gm->m_LotName[5], "Grocery");
    EXPECT_EQ(town.gm->m_LotItems[5], e_ItemToProduce::BottledWater);
    const std::vector<std::string> lines = log.debug_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "LOT LEVEL:" + level), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "LOT NAME:Grocery"), lines.end());
    // The sprite path is built from the kind and the level: 2.9 gives level 2 and so
    // "building/2/2".
    EXPECT_EQ(town.lots[5]->image()->sprite, "building/2/" + level);
    EXPECT_EQ(town.lots[5]->m_LevelText->text, "Lv. " + level);
    EXPECT_TRUE(town.lots[5]->m_LevelObject->active_self());
    EXPECT_TRUE(town.achievements->m_GroceryOpen);
    EXPECT_EQ(town.lots[5]->m_Shoppers.size(), 2u);
    // The minimum spend grows by 20 a level: 20 at level 1, 40 at level 2.
    EXPECT_DOUBLE_EQ(town.lots[5]->m_MinimumSpend, 20.0 * GetParam().level);
}

// 2.9 must give 2, which tells cutting off the fraction from rounding to the nearest level.
INSTANTIATE_TEST_SUITE_P(Lots, LotAllocate,
                         testing::Values(AllocateCase{1.0f, 1}, AllocateCase{2.9f, 2}),
                         [](const testing::TestParamInfo<AllocateCase>& info) {
                             return case_names::from_words(
                                 "level up " + case_names::number(info.param.level_up) +
                                 " starts at " + std::to_string(info.param.level));
                         });

// Nothing is placed, so after build() each lot must show the empty state: level 0, the empty
// picture and a button that cannot be pressed.
TEST(LotDisplay, StartDrawsEveryLotFromTheRegistry) {
    mini::MiniTown town;
    town.build();
    for (const GameObject_PlayingLot* lot : town.lots) {
        EXPECT_EQ(lot->m_LotName, "Lot");
        EXPECT_EQ(lot->m_CurrentLevel, 0);
        EXPECT_EQ(lot->image()->sprite, "lot/empty");
        EXPECT_FALSE(lot->game_object().get<engine::Button>()->interactable);
        EXPECT_FLOAT_EQ(lot->spawn_countdown(), 1);
    }
    // The index is checked on one lot far from the start, where a default of 0 would show.
    EXPECT_EQ(town.lots[13]->m_Index, 13);
}

}  // namespace
