// Power-up records in the store: first save, restore, the bought clamp, values kept as stored.
#include <gtest/gtest.h>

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

TEST(PowerUpRecords, RecordWithoutKeysRestoresAsZero) {
    mini::MiniTown town;
    town.memory_prefs.set_float("PowerMissionRewardValue", 1.2f);
    town.memory_prefs.set_int("PowerMissionRewardBought", 2);
    town.build();
    EXPECT_FLOAT_EQ(town.powerups->m_PowerMissionReward.m_Value, 1.2f);
    EXPECT_EQ(town.powerups->m_PowerMissionReward.m_Bought, 2);
    EXPECT_FLOAT_EQ(town.powerups->m_PowerOfflineIncome.m_Value, 0);
    EXPECT_EQ(town.powerups->m_PowerOfflineIncome.m_Bought, 0);
    EXPECT_FLOAT_EQ(town.powerups->m_BuildingLevelUp[1].m_Value, 0);
    EXPECT_FALSE(town.prefs.has_key("PowerOfflineIncomeValue"));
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
