// The power-up rows: texts, the buy button's state, discount refresh, and which record each buys.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/case_names.h"
#include "tests/support/mini_town.h"

namespace {

// Each value is an index into kRowNames and into the town's powerup_rows, so the three places must
// keep one order: 5 is "spawn" and 6 is "offline income" in both. Only the rows that tests pick by
// name are listed.
enum Row { kMission = 0, kSpawn = 5, kOfflineIncome = 6 };

// The record each row of the panel buys, top to bottom.
constexpr const char* kRowNames[] = {"mission reward",
                                     "discount 0",
                                     "discount 1",
                                     "discount 2",
                                     "produce",
                                     "spawn",
                                     "offline income",
                                     "offline produce",
                                     "building level up 0",
                                     "building level up 1",
                                     "building level up 2"};

// Every test here starts from this config, because they read texts and button states that the rows
// show after a frame with the panel open.
mini::MiniTownConfig open_panel() {
    mini::MiniTownConfig config;
    config.powerup_panel_open = true;
    return config;
}

// A member pointer names the record without needing a town, so the table can be built before any
// town exists. It can reach the records that are plain members, but not one element of the
// discount or level-up arrays.
struct EffectCase {
    int row;
    c_BasePowerUps Manager_PowerUps::*record;
    float value;
    const char* description;
};

// GoogleTest finds this by argument-dependent lookup when it prints a case, so it has to stay in
// the same namespace as EffectCase.
void PrintTo(const EffectCase& c, std::ostream* out) {
    *out << kRowNames[c.row] << " at " << c.value << " shows \"" << c.description << '"';
}

// Test names within a suite must be unique, and the mission row occurs twice, so the value is part
// of the name.
std::string effect_case_name(const testing::TestParamInfo<EffectCase>& info) {
    return case_names::from_words(std::string(kRowNames[info.param.row]) + " at " +
                                  case_names::number(info.param.value));
}

class RowEffect : public testing::TestWithParam<EffectCase> {};

// The value is put straight into the record, which reaches amounts that buying might not. A
// multiplier of 1.5 reads 150%, and 3.5 would read 350% but is held at 300%. The spawn row shows
// its 2.5 as seconds, not as a percentage.
TEST_P(RowEffect, ShowsTheScaledValueCappedAt300) {
    mini::MiniTown town(open_panel());
    town.build();
    (town.powerups->*GetParam().record).m_Value = GetParam().value;
    // The text follows the record only when a frame runs, so the frame has to come after the value
    // is set.
    town.frames(1);
    EXPECT_EQ(town.powerup_rows[GetParam().row]->m_Description->text, GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(
    PowerUps, RowEffect,
    testing::Values(
        EffectCase{kMission, &Manager_PowerUps::m_PowerMissionReward, 1.5f, "Reward: 150%"},
        EffectCase{kMission, &Manager_PowerUps::m_PowerMissionReward, 3.5f, "Reward: 300%"},
        EffectCase{kOfflineIncome, &Manager_PowerUps::m_PowerOfflineIncome, 0.15f, "Offline: 15%"},
        EffectCase{kSpawn, &Manager_PowerUps::m_PowerSpawn, 2.5f, "Spawn faster: -2.5 s"}),
    effect_case_name);

TEST(PowerUpRow, LevelAndPriceTexts) {
    mini::MiniTown town(open_panel());
    town.build();
    // Two levels on a base of 100 with 50 added for each give the price 200. The town starts with
    // 1000 coins, so the button is expected to be enabled.
    town.powerups->m_PowerMissionReward.m_Bought = 2;
    town.frames(1);
    EXPECT_EQ(town.powerup_rows[kMission]->m_Level->text, "Mission Reward (Lv. 2/5)");
    EXPECT_EQ(town.powerup_rows[kMission]->m_Price->text, "200");
    EXPECT_TRUE(town.powerup_rows[kMission]->m_BuyUpgrade->interactable);
}

TEST(PowerUpRow, MaximizedRowShowsNoPriceAndCannotBuy) {
    mini::MiniTown town(open_panel());
    town.build();
    // With this much money, a disabled button can only come from the level having reached its
    // maximum.
    town.gm->m_PlayerMoney = 1e9;
    town.powerups->m_PowerMissionReward.m_Bought = 5;
    town.frames(1);
    EXPECT_EQ(town.powerup_rows[kMission]->m_Level->text, "Mission Reward (Lv. 5/5)");
    EXPECT_EQ(town.powerup_rows[kMission]->m_Price->text, "Maximized");
    EXPECT_FALSE(town.powerup_rows[kMission]->m_BuyUpgrade->interactable);
}

struct ButtonCase {
    float growth;
    double money;
    bool enabled;
};

void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << "price growth " << c.growth << " with " << c.money << " coins: button "
         << (c.enabled ? "enabled" : "disabled");
}

std::string button_case_name(const testing::TestParamInfo<ButtonCase>& info) {
    return case_names::from_words("growth " + case_names::number(info.param.growth) + " coins " +
                                  case_names::number(info.param.money));
}

class BuyButton : public testing::TestWithParam<ButtonCase> {};

// The money is chosen to fall between the raw and the whole price. 149.8 coins would cover a raw
// 149.6 but not 150, so the button stays disabled, while 150 coins enable it even when the raw
// price is 150.4.
TEST_P(BuyButton, FollowsTheWholeCoinPriceItShows) {
    mini::MiniTownConfig config = open_panel();
    config.powerups.mission_reward.price_growth = GetParam().growth;
    mini::MiniTown town(config);
    // With the first record's value already in the store, the build restores the records instead
    // of writing a first save, so the bought count set below takes effect.
    town.memory_prefs.set_float("PowerMissionRewardValue", 1);
    town.memory_prefs.set_int("PowerMissionRewardBought", 1);
    town.build();
    town.gm->m_PlayerMoney = GetParam().money;
    town.frames(1);
    EXPECT_EQ(town.powerup_rows[kMission]->m_Price->text, "150");
    EXPECT_EQ(town.powerup_rows[kMission]->m_BuyUpgrade->interactable, GetParam().enabled);
}

// Raw prices 149.6 and 150.4 both cost 150 coins, and show as 150.
INSTANTIATE_TEST_SUITE_P(PowerUps, BuyButton,
                         testing::Values(ButtonCase{49.6f, 149.8, false},
                                         ButtonCase{49.6f, 150, true},
                                         ButtonCase{50.4f, 149.9, false},
                                         ButtonCase{50.4f, 150, true}),
                         button_case_name);

// Nothing here asks for a new shop price. The changed count and discount reach m_LotPrice through
// the frame that runs with the panel open.
TEST(PowerUpRow, DiscountRowsKeepShopPricesCurrent) {
    mini::MiniTown town(open_panel());
    town.build();
    town.gm->m_LotPrices[0].m_Bought = 2;
    town.powerups->m_PowerDiscount[0].m_Value = 5;
    town.frames(1);
    EXPECT_DOUBLE_EQ(town.gm->m_LotPrices[0].m_LotPrice, 121);
}

class RowBuys : public testing::TestWithParam<int> {};

// The purchase goes through a tap on the row's button rather than a direct call, so this also
// checks which record the button is wired to.
TEST_P(RowBuys, ButtonBuysOneLevelOfItsOwnRecord) {
    mini::MiniTown town(open_panel());
    town.build();
    town.frames(1);
    const int row = GetParam();
    ASSERT_TRUE(town.tap(town.powerup_rows[row]->m_BuyUpgrade->game_object()));
    Manager_PowerUps& m = *town.powerups;
    const c_BasePowerUps* records[] = {
        &m.m_PowerMissionReward, &m.m_PowerDiscount[0],    &m.m_PowerDiscount[1],
        &m.m_PowerDiscount[2],   &m.m_PowerProduce,        &m.m_PowerSpawn,
        &m.m_PowerOfflineIncome, &m.m_PowerOfflineProduce, &m.m_BuildingLevelUp[0],
        &m.m_BuildingLevelUp[1], &m.m_BuildingLevelUp[2]};
    // All eleven records start at 0, so a row wired to the wrong record fails twice: once for the
    // record it missed and once for the one it raised.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(records[i]->m_Bought, i == row ? 1 : 0) << "row " << row << " record " << i;
    }
    // A first level costs 100 for every kind, out of the 1000 coins the town starts with.
    EXPECT_DOUBLE_EQ(town.gm->m_PlayerMoney, 900);
}

// The end of Range is exclusive, so this gives rows 0 to 10, one for each entry of kRowNames.
INSTANTIATE_TEST_SUITE_P(PowerUps, RowBuys, testing::Range(0, 11),
                         [](const testing::TestParamInfo<int>& info) {
                             return case_names::from_words(kRowNames[info.param]);
                         });

}  // namespace
