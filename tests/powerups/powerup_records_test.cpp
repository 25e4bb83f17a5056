// Power-up records in the store: first save, restore, the bought clamp, values kept as stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/mini_town.h"

namespace {

// Every record's key stem with the scene value and the bought count it starts with.
struct Key {
    std::string stem;
    std::string index;
};

std::vector<Key> all_keys() {
    std::vector<Key> keys;
    for (const char* single : {"PowerMissionReward", "PowerProduce", "PowerSpawn",
                               "PowerOfflineIncome", "PowerOfflineProduce"}) {
        keys.push_back({single, ""});
    }
    for (const char* array : {"PowerDiscount", "BuildingLevelUp"}) {
        for (int i = 0; i < 3; ++i) {
            keys.push_back({array, std::to_string(i)});
        }
    }
    return keys;
}

TEST(PowerUpRecords, FirstStartWritesAllTwentyTwoKeysWithSceneValues) {
    mini::MiniTownConfig config;
    config.powerups.discount[2].value = 3.5f;
    mini::MiniTown town(config);
    town.build();
    int present = 0;
    for (const Key& key : all_keys()) {
        present += town.prefs.has_key(key.stem + "Value" + key.index) ? 1 : 0;
        present += town.prefs.has_key(key.stem + "Bought" + key.index) ? 1 : 0;
        EXPECT_EQ(town.prefs.get_int(key.stem + "Bought" + key.index), 0) << key.stem;
    }
    EXPECT_EQ(present, 22);
    EXPECT_FLOAT_EQ(town.prefs.get_float("PowerMissionRewardValue"), 1);
    EXPECT_FLOAT_EQ(town.prefs.get_float("PowerDiscountValue2"), 3.5f);
    EXPECT_FLOAT_EQ(town.prefs.get_float("BuildingLevelUpValue0"), 1);
    EXPECT_FLOAT_EQ(town.powerups->m_PowerDiscount[2].m_Value, 3.5f);
}

// A missing value reads 0 where buying could have left it there; where it could not (a
// multiplier that starts at 1, a level-up that places shops at level 0) the record keeps its
// scene value, with a line in the log.
TEST(PowerUpRecords, RecordWithoutKeysRestoresAsZeroWhereZeroIsAValueItCanHold) {
    mini::MiniTown town;
    town.memory_prefs.set_float("PowerMissionRewardValue", 1.2f);
    town.memory_prefs.set_int("PowerMissionRewardBought", 2);
    engine::LogCapture log(town.engine.log());
    town.build();
    EXPECT_FLOAT_EQ(town.powerups->m_PowerMissionReward.m_Value, 1.2f);
    EXPECT_EQ(town.powerups->m_PowerMissionReward.m_Bought, 2);
    EXPECT_FLOAT_EQ(town.powerups->m_PowerSpawn.m_Value, 0);
    EXPECT_EQ(town.powerups->m_PowerSpawn.m_Bought, 0);
    EXPECT_FLOAT_EQ(town.powerups->m_PowerDiscount[2].m_Value, 0);
    EXPECT_FLOAT_EQ(town.powerups->m_PowerOfflineIncome.m_Value, 1);
    EXPECT_EQ(town.powerups->m_PowerOfflineIncome.m_Bought, 0);
    EXPECT_FLOAT_EQ(town.powerups->m_BuildingLevelUp[1].m_Value, 1);
    EXPECT_FALSE(town.prefs.has_key("PowerOfflineIncomeValue"));
    const std::vector<std::string> errors = log.error_lines();
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) {
                                return line.starts_with("BuildingLevelUpValue1: missing");
                            }),
              1);
}

TEST(PowerUpRecords, BoughtCountIsClampedWhileTheStoreKeepsTheLargerNumber) {
    mini::MiniTown town;
    town.memory_prefs.set_float("PowerMissionRewardValue", 1);
    town.memory_prefs.set_int("PowerProduceBought", 9);
    town.build();
    EXPECT_EQ(town.powerups->m_PowerProduce.m_Bought, 5);
    EXPECT_EQ(town.prefs.get_int("PowerProduceBought"), 9);
}

TEST(PowerUpRecords, StoredValueIsRestoredUnchanged) {
    mini::MiniTown town;
    town.memory_prefs.set_float("PowerMissionRewardValue", 1);
    town.memory_prefs.set_float("PowerDiscountValue1", 7.25f);
    town.memory_prefs.set_int("PowerDiscountBought1", 1);
    town.build();
    EXPECT_FLOAT_EQ(town.powerups->m_PowerDiscount[1].m_Value, 7.25f);
    EXPECT_EQ(town.powerups->m_PowerDiscount[1].m_Bought, 1);
}

TEST(PowerUpRecords, RestartKeepsBoughtLevels) {
    mini::MiniTown town;
    town.build();
    town.gm->m_PlayerMoney = 1000;
    town.powerups->f_BuyPowerSpawn();
    town.build();
    EXPECT_EQ(town.powerups->m_PowerSpawn.m_Bought, 1);
    EXPECT_FLOAT_EQ(town.powerups->m_PowerSpawn.m_Value, 0.5f);
    town.frames(1);
    EXPECT_DOUBLE_EQ(town.powerups->m_PowerSpawn.m_Price, 150);
}

struct DamagedRecord {
    const char* key;
    std::function<void(MemoryPrefs&)> damage;
    std::function<double(const Manager_PowerUps&)> read;
    double restored;
    // The log line after the key and its colon, up to what was done.
    std::string log_line;
};

// In the small town a level-up starts at 1 and reaches 3, the top of every buyable kind, in two
// levels; spawn and produce start at 0 and reach 2.5 in five levels of 0.5. A level-up with
// levels still for sale must leave room for them below the top.
TEST(PowerUpRecords, DamagedValuesAreMendedOnceWithOneLogLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto level_up = [](const Manager_PowerUps& p) { return p.m_BuildingLevelUp[0].m_Value; };
    const auto spawn = [](const Manager_PowerUps& p) { return p.m_PowerSpawn.m_Value; };
    const auto spawn_bought = [](const Manager_PowerUps& p) {
        return static_cast<double>(p.m_PowerSpawn.m_Bought);
    };
    const auto produce = [](const Manager_PowerUps& p) { return p.m_PowerProduce.m_Value; };
    const std::vector<DamagedRecord> cases = {
        {"BuildingLevelUpValue0",
         [](MemoryPrefs& s) {
             s.set_float("BuildingLevelUpValue0", 6);
             s.set_int("BuildingLevelUpBought0", 2);
         },
         level_up, 3, "BuildingLevelUpValue0: 6 is above the most it can hold, 3; restored as 3"},
        {"BuildingLevelUpValue0",
         [](MemoryPrefs& s) {
             s.set_float("BuildingLevelUpValue0", 99);
             s.set_int("BuildingLevelUpBought0", 1);
         },
         level_up, 2, "BuildingLevelUpValue0: 99 is above the most it can hold, 2; restored as 2"},
        {"BuildingLevelUpValue0",
         [](MemoryPrefs& s) { s.set_float("BuildingLevelUpValue0", 1e30f); }, level_up, 1,
         "BuildingLevelUpValue0: 1E+30 is above the most it can hold, 1; restored as 1"},
        {"BuildingLevelUpValue0",
         [nan](MemoryPrefs& s) { s.set_float("BuildingLevelUpValue0", nan); }, level_up, 1,
         "BuildingLevelUpValue0: NaN is not between 1 and 1; restored as 1"},
        {"BuildingLevelUpValue0",
         [](MemoryPrefs& s) { s.set_float("BuildingLevelUpValue0", 0.5f); }, level_up, 1,
         "BuildingLevelUpValue0: 0.5 is not between 1 and 1; restored as 1"},
        {"PowerSpawnBought", [](MemoryPrefs& s) { s.set_int("PowerSpawnBought", -5); },
         spawn_bought, 0, "PowerSpawnBought: -5 is below 0; restored as 0"},
        {"PowerSpawnBought",
         [](MemoryPrefs& s) { s.set_int("PowerSpawnBought", std::numeric_limits<int>::max()); },
         spawn_bought, 5,
         "PowerSpawnBought: 2147483647 is above the maximum level 5; restored as 5"},
        {"PowerSpawnValue", [nan](MemoryPrefs& s) { s.set_float("PowerSpawnValue", nan); }, spawn,
         0, "PowerSpawnValue: NaN is not between 0 and 2.5; restored as 0"},
        {"PowerSpawnValue", [](MemoryPrefs& s) { s.set_float("PowerSpawnValue", 1e30f); }, spawn,
         2.5, "PowerSpawnValue: 1E+30 is above the most it can hold, 2.5; restored as 2.5"},
        {"PowerProduceValue", [nan](MemoryPrefs& s) { s.set_float("PowerProduceValue", nan); },
         produce, 0, "PowerProduceValue: NaN is not between 0 and 2.5; restored as 0"},
        {"PowerProduceValue", [](MemoryPrefs& s) { s.set_float("PowerProduceValue", -3); }, produce,
         0, "PowerProduceValue: -3 is not between 0 and 2.5; restored as 0"},
    };
    for (const DamagedRecord& c : cases) {
        SCOPED_TRACE(c.log_line);
        MemoryPrefs store;
        {
            mini::MiniTown first(mini::MiniTownConfig{}, store);
            first.build();
        }
        c.damage(store);
        mini::MiniTown town(mini::MiniTownConfig{}, store);
        engine::LogCapture log(town.engine.log());
        town.build();
        EXPECT_FLOAT_EQ(static_cast<float>(c.read(*town.powerups)), static_cast<float>(c.restored));
        EXPECT_EQ(log.error_lines(), std::vector<std::string>{c.log_line});

        // Buying and placing shops goes on as in any town: no throw, no price below the base.
        town.gm->m_PlayerMoney = 1e6;
        town.frames(1);
        EXPECT_GE(town.powerups->m_PowerSpawn.m_Price, 100);
        town.gm->f_BuyShops(0);
        town.powerups->f_BuyBuildingLevelUp(0);
        town.seconds(20);
        EXPECT_EQ(log.error_lines().size(), 1u) << log.error_lines().back();
        for (std::size_t i = 0; i < town.gm->m_LotName.size(); ++i) {
            const bool shop = town.gm->m_LotName[i] != "Lot";
            EXPECT_EQ(town.gm->m_LotLevels[i] >= 1 && town.gm->m_LotLevels[i] <= 3, shop) << i;
        }
    }
}

// A purchase the store cannot take is not made: the money, the level and the lifted shops stay
// as the next start will find them.
TEST(PowerUpBuying, ALevelTheStoreCannotTakeIsNotBought) {
    for (const bool level_up : {false, true}) {
        SCOPED_TRACE(level_up ? "level-up" : "spawn");
        mini::MiniTown town;
        town.build();
        town.place(4, 0, 1);
        town.gm->m_PlayerMoney = 1000;
        town.gm->f_SaveLotData();
        town.frames(1);
        town.memory_prefs.fail_after_writes(1);
        if (level_up) {
            town.powerups->f_BuyBuildingLevelUp(0);
        } else {
            town.powerups->f_BuyPowerSpawn();
        }
        town.memory_prefs.stop_failing();
        const c_BasePowerUps& record =
            level_up ? town.powerups->m_BuildingLevelUp[0] : town.powerups->m_PowerSpawn;
        EXPECT_EQ(town.gm->m_PlayerMoney, 1000);
        EXPECT_EQ(record.m_Bought, 0);
        EXPECT_FLOAT_EQ(record.m_Value, level_up ? 1 : 0);
        EXPECT_DOUBLE_EQ(record.m_Price, 100);
        EXPECT_EQ(town.gm->m_LotLevels[4], 1);
        EXPECT_EQ(town.prefs.save_problem(), SaveProblem::DiskFull);
    }
}

// Until the first save of every record has landed, a purchase saves them all: one kind's keys
// without the first record's marker would make the next start take the store for damaged.
TEST(PowerUpRecords, APurchaseBeforeTheFirstFullSaveSavesEveryRecord) {
    mini::MiniTown town;
    town.memory_prefs.fail_after_writes(0);
    town.build();
    town.memory_prefs.stop_failing();
    ASSERT_FALSE(town.prefs.has_key("PowerMissionRewardValue"));
    town.gm->m_PlayerMoney = 1000;
    town.frames(1);
    town.powerups->f_BuyPowerSpawn();
    EXPECT_EQ(town.powerups->m_PowerSpawn.m_Bought, 1);
    EXPECT_TRUE(town.prefs.has_key("PowerMissionRewardValue"));
    EXPECT_TRUE(town.prefs.has_key("BuildingLevelUpBought2"));
    EXPECT_EQ(town.prefs.get_int("PowerSpawnBought"), 1);
}

TEST(PowerUpRecords, FractionalLevelUpPlacesAtTheWholePartAndShowsTheRoundedLevel) {
    mini::MiniTownConfig config;
    config.powerups.building_level_up[1].value = 2.7f;
    mini::MiniTown town(config);
    town.build();
    town.gm->m_SelectedLotName = "Food Store";
    town.lots[0]->f_AllocateLot(0, 1);
    EXPECT_EQ(town.gm->m_LotLevels[0], 2);
    town.frames(1);
    EXPECT_EQ(town.gm->m_LotPrices[1].m_LotLevel->text, "Lv.3");
}

}  // namespace
