// Buying power-up levels: prices, the money test, the lift of shops, and a crash after a buy.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/number_format.h"
#include "scenes/town_data.h"
#include "services/sqlite_prefs.h"
#include "tests/support/mini_town.h"
#include "tests/support/temp_dir.h"

namespace {

// With a base price of 100 and 50 more for each level already bought, the four buys cost 100, 150,
// 200 and 250 coins. The price depends on m_Bought alone, so the million coins only keep the money
// test out of the way. Each level adds 0.5 to the value, which gives 2 after four.
TEST(PowerUpPricing, PricesGrowLinearlyFromTheBasePrice) {
    mini::MiniTown town;
    town.build();
    town.gm->m_PlayerMoney = 1e6;
    c_BasePowerUps& spawn = town.powerups->m_PowerSpawn;
    for (double expected : {100.0, 150.0, 200.0, 250.0}) {
        // The frame brings m_Price up to date with the level just bought before it is compared.
        town.frames(1);
        EXPECT_DOUBLE_EQ(spawn.m_Price, expected);
        town.powerups->f_BuyPowerSpawn();
    }
    EXPECT_EQ(spawn.m_Bought, 4);
    EXPECT_FLOAT_EQ(spawn.m_Value, 2);
}

// The money test is inclusive: exactly 100 coins pay for a price of 100. The purchase also has to
// write its count and the remaining money by itself, since no frame or save call follows it.
TEST(PowerUpBuying, MoneyEqualToThePriceBuysAndLeavesZero) {
    mini::MiniTown town;
    town.build();
    town.frames(1);
    town.gm->m_PlayerMoney = 100;
    town.powerups->f_BuyPowerProduce();
    EXPECT_EQ(town.powerups->m_PowerProduce.m_Bought, 1);
    EXPECT_DOUBLE_EQ(town.gm->m_PlayerMoney, 0);
    EXPECT_EQ(town.prefs.get_int("PowerProduceBought"), 1);
    // Money is kept in the store as text, so it is parsed back here. Starting from -1 means an
    // untouched variable cannot pass for the expected 0.
    double saved = -1;
    ASSERT_TRUE(parse_money_text(town.prefs.get_string("PlayerMoney"), saved));
    EXPECT_DOUBLE_EQ(saved, 0);
}

// Prices are whole coins, rounded half to even like shop prices: 5, 7.5, 10, 12.5 become
// 5, 8, 10, 12.
TEST(PowerUpPricing, PricesAreWholeCoinsRoundedHalfToEven) {
    mini::MiniTownConfig config;
    // Growth is a percentage of the base price, so a base of 5 with the usual 50 rises by 2.5 per
    // level and lands on halves at every second step.
    config.powerups.spawn.base_price = 5;
    mini::MiniTown town(config);
    town.build();
    town.gm->m_PlayerMoney = 1e6;
    c_BasePowerUps& spawn = town.powerups->m_PowerSpawn;
    for (double expected : {5.0, 8.0, 10.0, 12.0}) {
        town.frames(1);
        EXPECT_EQ(spawn.m_Price, expected);
        town.powerups->f_BuyPowerSpawn();
    }
    // The amounts taken are the rounded ones: 5 + 8 + 10 + 12 = 35.
    EXPECT_EQ(town.gm->m_PlayerMoney, 1e6 - 35);
}

// A raw price of 150.4 is 150 coins: the row shows 150, 150 coins buy it and leave nothing.
TEST(PowerUpBuying, ThePriceShownIsThePriceComparedAndPaid) {
    mini::MiniTownConfig config;
    // With one level bought, the raw price is 100 + 100 × 50.4% = 150.4.
    config.powerups.mission_reward.price_growth = 50.4f;
    config.powerup_panel_open = true;
    mini::MiniTown town(config);
    // The mission reward's value key is the marker that the records have been saved before, so it
    // has to be stored along with any count a test wants restored. Both must be in place before
    // build() reads them.
    town.memory_prefs.set_float("PowerMissionRewardValue", 1);
    town.memory_prefs.set_int("PowerMissionRewardBought", 1);
    town.build();
    town.gm->m_PlayerMoney = 149.9;
    town.frames(1);
    EXPECT_EQ(town.powerup_rows[0]->m_Price->text, "150");
    EXPECT_FALSE(town.powerup_rows[0]->m_BuyUpgrade->interactable);
    // This call goes past the disabled button, so the purchase itself must refuse 149.9 coins for
    // a price of 150.
    town.powerups->f_BuyMissionReward();
    EXPECT_EQ(town.powerups->m_PowerMissionReward.m_Bought, 1);

    town.gm->m_PlayerMoney = 150;
    // The row picks up the new money during a frame; until then the button keeps its earlier
    // state.
    town.frames(1);
    EXPECT_TRUE(town.powerup_rows[0]->m_BuyUpgrade->interactable);
    town.powerups->f_BuyMissionReward();
    EXPECT_EQ(town.powerups->m_PowerMissionReward.m_Bought, 2);
    EXPECT_EQ(town.gm->m_PlayerMoney, 0);
}

// With the game's own data the spawn power-up's second level is 150 + 150 × 0.6f, a hair above
// 240 in single precision; it costs 240 coins and 240 coins buy it.
TEST(PowerUpBuying, ShippedSpawnPowerUpCostsWholeCoins) {
    TownData data;
    std::string error;
    ASSERT_TRUE(load_town_data(SHOPSTREET_SOURCE_DIR "/data", data, error)) << error;
    mini::MiniTownConfig config;
    config.buildings = data.buildings;
    config.people = data.people;
    config.powerups = data.powerups;
    config.economy = data.economy;
    config.powerup_panel_open = true;
    mini::MiniTown town(config);
    town.build();
    town.frames(1);
    c_BasePowerUps& spawn = town.powerups->m_PowerSpawn;
    // Paying with the price just read makes the first buy succeed whatever base price the data
    // holds.
    town.gm->m_PlayerMoney = spawn.m_Price;
    town.powerups->f_BuyPowerSpawn();
    // The 240 coins below are the price of the second level, so nothing after this makes sense
    // unless the first was bought.
    ASSERT_EQ(spawn.m_Bought, 1);

    // Exactly the rounded price: compared with the raw single-precision value, 240 coins would
    // fall just short.
    town.gm->m_PlayerMoney = 240;
    town.frames(1);
    EXPECT_EQ(spawn.m_Price, 240);
    const GameObject_PowerUpSlot* row = nullptr;
    // The row is found by the record it names, so this test does not depend on the order of the
    // rows. The pointer stays null if no row sells the spawn power-up, hence the assertion before
    // it is used.
    for (const GameObject_PowerUpSlot* slot : town.powerup_rows) {
        if (slot->m_PowerUpIndex == GameObject_PowerUpSlot::e_PowerUpIndex::Spawn) {
            row = slot;
        }
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_Price->text, "240");
    EXPECT_TRUE(row->m_BuyUpgrade->interactable);
    town.powerups->f_BuyPowerSpawn();
    EXPECT_EQ(spawn.m_Bought, 2);
    EXPECT_EQ(town.gm->m_PlayerMoney, 0);
}

// A record restored with all five levels bought refuses a sixth, however much money there is. Its
// price is still worked out as if there were a next level: 100 + 5 × 50 = 350.
TEST(PowerUpBuying, RecordAtItsMaximumCannotBeBought) {
    mini::MiniTown town;
    town.memory_prefs.set_float("PowerMissionRewardValue", 1);
    town.memory_prefs.set_int("PowerSpawnBought", 5);
    town.build();
    town.gm->m_PlayerMoney = 1e6;
    town.frames(1);
    town.powerups->f_BuyPowerSpawn();
    EXPECT_EQ(town.powerups->m_PowerSpawn.m_Bought, 5);
    EXPECT_DOUBLE_EQ(town.gm->m_PlayerMoney, 1e6);
    EXPECT_DOUBLE_EQ(town.powerups->m_PowerSpawn.m_Price, 350);
}

// The second buy must use the price that follows from the first, even with no frame between them:
// 100 + 150 uses up all 250 coins, while paying the first price twice would leave 50. The value
// starts at 1 and gains 0.1 per level, so it ends at 1.2.
TEST(PowerUpBuying, TwoBuysInOneFramePayTwoPrices) {
    mini::MiniTown town;
    town.build();
    town.frames(1);
    town.gm->m_PlayerMoney = 250;
    town.powerups->f_BuyPowerOfflineIncome();
    town.powerups->f_BuyPowerOfflineIncome();
    EXPECT_EQ(town.powerups->m_PowerOfflineIncome.m_Bought, 2);
    EXPECT_DOUBLE_EQ(town.gm->m_PlayerMoney, 0);
    EXPECT_FLOAT_EQ(town.powerups->m_PowerOfflineIncome.m_Value, 1.2f);
}

// Ten coins cannot pay for a level, so m_Bought stays 0, yet the call still writes the record. The
// value 4 is set only in memory beforehand; finding it under the key with index 1 shows that the
// refused purchase saved it.
TEST(PowerUpBuying, FailedBuyStillSavesTheKind) {
    mini::MiniTown town;
    town.build();
    town.frames(1);
    town.gm->m_PlayerMoney = 10;
    town.powerups->m_PowerDiscount[1].m_Value = 4;
    town.powerups->f_BuyPowerDiscount(1);
    EXPECT_EQ(town.powerups->m_PowerDiscount[1].m_Bought, 0);
    EXPECT_FLOAT_EQ(town.prefs.get_float("PowerDiscountValue1"), 4);
}

// A food-store level-up bought from 2 to 3, with these shops standing.
mini::MiniTownConfig lift_town() {
    mini::MiniTownConfig config;
    BuildingKindData& food = config.buildings[1];
    // Five levels leave room for a food store that already stands above the level the power-up
    // lifts to.
    food.max_level = 5;
    // The added levels begin as copies of the last one, so any field the loop below does not set
    // keeps a usable value.
    food.levels.resize(5, food.levels.back());
    // Each level earns more and sends shoppers sooner, so a lift shows in the lot's data.
    for (std::size_t i = 0; i < food.levels.size(); ++i) {
        food.levels[i].minimum_spend = 10.0 * static_cast<double>(i + 1);
        food.levels[i].maximum_spend = 15.0 * static_cast<double>(i + 1);
        food.levels[i].spawn_time = 5.0f - static_cast<float>(i);
    }
    // The value is the level shops are lifted to, and each buy adds 1. Starting at 2, the three
    // levels on sale would end at 5, the food store's own maximum.
    config.powerups.building_level_up[1].value = 2;
    config.powerups.building_level_up[1].max_level = 3;
    return config;
}

TEST(PowerUpBuying, LevelUpLiftsStandingShopsOfItsKindOnly) {
    mini::MiniTown town(lift_town());
    town.build();
    // The arguments are the lot, the building kind and the level. Kind 1 is the food store, placed
    // below, above and exactly at the new level 3; lots 2 and 3 hold other kinds.
    town.place(0, 1, 1);
    town.place(1, 1, 4);
    town.place(2, 0, 1);
    town.place(3, 2, 1);
    town.place(4, 1, 3);
    town.frames(1);
    town.powerups->f_BuyBuildingLevelUp(1);
    EXPECT_FLOAT_EQ(town.powerups->m_BuildingLevelUp[1].m_Value, 3);
    // Lot 0 rises from 1 to 3, lot 1 keeps its higher level 4, lots 2 and 3 are of other kinds,
    // lot 4 is already at 3, and the empty lot 5 stays at 0.
    const int expected[] = {3, 4, 1, 1, 3, 0};
    for (int lot = 0; lot < 6; ++lot) {
        EXPECT_EQ(town.gm->m_LotLevels[lot], expected[lot]) << lot;
        // The store must agree with memory straight after the purchase, with no separate save of
        // the lots.
        EXPECT_EQ(town.prefs.get_int("LotLevel" + std::to_string(lot)), expected[lot]) << lot;
    }
    // The level label is checked only after a frame, which redraws it from the lifted level.
    town.frames(1);
    EXPECT_EQ(town.lots[0]->m_LevelText->text, "Lv. 3");
}

// A lifted shop earns at its new level at once, as a merged one does, not after a restart.
TEST(PowerUpBuying, LiftedShopsTakeTheirNewLevelsDataAtOnce) {
    mini::MiniTown town(lift_town());
    town.build();
    town.place(0, 1, 1);
    town.place(1, 1, 4);
    town.frames(1);
    town.gm->m_PlayerMoney = 1e6;
    town.powerups->f_BuyBuildingLevelUp(1);
    const GameObject_PlayingLot& lifted = *town.lots[0];
    // No frame has run since the purchase, so the lot's data must have been replaced inside the
    // call. Level 3 gives 10 × 3 = 30, 15 × 3 = 45 and a spawn time of 5 - 2 = 3.
    EXPECT_EQ(lifted.m_CurrentLevel, 3);
    EXPECT_DOUBLE_EQ(lifted.m_MinimumSpend, 30);
    EXPECT_DOUBLE_EQ(lifted.m_MaximumSpend, 45);
    EXPECT_FLOAT_EQ(lifted.m_MaxSpawnTime, 3);
    // The shop at level 4 is not lowered to 3: it keeps 10 × 4 = 40 and 5 - 3 = 2.
    const GameObject_PlayingLot& above = *town.lots[1];
    EXPECT_DOUBLE_EQ(above.m_MinimumSpend, 40);
    EXPECT_FLOAT_EQ(above.m_MaxSpawnTime, 2);
}

// The only shop is of another kind, so the purchase counts on the record and the shop stays at
// level 1.
TEST(PowerUpBuying, LevelUpWithNoShopOfItsKindChangesOnlyTheRecord) {
    mini::MiniTown town(lift_town());
    town.build();
    town.place(0, 2, 1);
    town.frames(1);
    town.powerups->f_BuyBuildingLevelUp(1);
    EXPECT_EQ(town.powerups->m_BuildingLevelUp[1].m_Bought, 1);
    EXPECT_EQ(town.gm->m_LotLevels[0], 1);
}

// Opens the store in the given directory, for the child first and for the parent after the child
// has died. A failure is reported with EXPECT because ASSERT macros cannot be used in a function
// that returns a value, so the result may be null and the caller has to check it.
std::unique_ptr<SqlitePrefs> open_store(const TempDir& dir) {
    std::string error;
    std::unique_ptr<SqlitePrefs> store = SqlitePrefs::open(dir.path().string(), error);
    EXPECT_TRUE(store) << error;
    return store;
}

// A child process buys a level-up and kills itself at once; the parent then opens the same
// directory as a restarted game would. Whatever the parent finds must have been written by the
// purchase itself.
TEST(PowerUpBuying, KillRightAfterALevelUpPurchaseKeepsLevelMoneyAndLiftedShops) {
    TempDir dir;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The store is opened after the fork because an SQLite connection must not be carried from
        // a parent into its child.
        std::unique_ptr<SqlitePrefs> store = open_store(dir);
        mini::MiniTown town(lift_town(), *store);
        town.build();
        town.place(0, 1, 1);
        town.place(1, 2, 1);
        // The lots go into the store at level 1 first, so a level 3 found later can only come from
        // the purchase.
        town.gm->f_SaveLotData();
        town.frames(1);
        town.powerups->f_BuyBuildingLevelUp(1);
        // SIGKILL cannot be caught, so no destructor, exit handler or late save gets a chance to
        // write anything.
        kill(getpid(), SIGKILL);
        // Reached only if the signal could not be sent; the normal exit then fails the parent's
        // WIFSIGNALED check.
        _exit(0);
    }
    int status = 0;
    // Waiting first means the child is gone before the parent opens the same store.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    std::unique_ptr<SqlitePrefs> store = open_store(dir);
    ASSERT_TRUE(store);
    mini::MiniTown town(lift_town(), *store);
    town.build();
    EXPECT_EQ(town.powerups->m_BuildingLevelUp[1].m_Bought, 1);
    EXPECT_FLOAT_EQ(town.powerups->m_BuildingLevelUp[1].m_Value, 3);
    // The first level costs 100 of the 1000 coins the town starts with.
    EXPECT_DOUBLE_EQ(town.gm->m_PlayerMoney, 900);
    EXPECT_EQ(town.gm->m_LotName[0], "Food Store");
    EXPECT_EQ(town.gm->m_LotLevels[0], 3);
    EXPECT_EQ(town.gm->m_LotLevels[1], 1);
}

// Same method as the level-up case, but this purchase lifts no shop, so the money paid must reach
// the store without any change to the lots.
TEST(PowerUpBuying, KillRightAfterASpawnPurchaseKeepsTheMoneyPaid) {
    TempDir dir;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::unique_ptr<SqlitePrefs> store = open_store(dir);
        mini::MiniTown town(mini::MiniTownConfig{}, *store);
        town.build();
        town.place(0, 1, 1);
        town.gm->f_SaveLotData();
        town.frames(1);
        town.powerups->f_BuyPowerSpawn();
        kill(getpid(), SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    std::unique_ptr<SqlitePrefs> store = open_store(dir);
    ASSERT_TRUE(store);
    mini::MiniTown town(mini::MiniTownConfig{}, *store);
    town.build();
    EXPECT_EQ(town.powerups->m_PowerSpawn.m_Bought, 1);
    EXPECT_DOUBLE_EQ(town.gm->m_PlayerMoney, 900);
}

}  // namespace
