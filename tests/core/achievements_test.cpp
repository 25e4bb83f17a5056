// Shop-kind achievements: recorded once when a kind first opens, restored flag by flag.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/mini_town.h"

namespace {

TEST(Achievements, TheFirstFoodStoreIsRecordedOnce) {
    mini::MiniTown town;
    town.build();
    town.gm->m_PlayerMoney = 1e6;
    town.gm->f_BuyShops(1);
    EXPECT_TRUE(town.achievements->m_FoodstoreOpen);
    EXPECT_EQ(town.prefs.get_int("FoodstoreOpen"), 1);
    EXPECT_FALSE(town.prefs.has_key("PhotoshopOpen"));

    // A marker the second purchase would overwrite if it wrote the flag again.
    town.prefs.set_int("FoodstoreOpen", 7);
    town.gm->f_BuyShops(1);
    EXPECT_EQ(town.prefs.get_int("FoodstoreOpen"), 7);
}

// Each kind is known by its name, so the combined kinds may stand in any order in the
// catalogue and still open their own flags.
TEST(Achievements, EachKindHasItsOwnKeyInAnyOrderOfTheCombinedKinds) {
    const char* keys[] = {"PhotoshopOpen", "FoodstoreOpen", "GroceryOpen",
                          "CafeOpen",      "BookstoreOpen", "MallOpen"};
    for (const std::array<int, 3>& order :
         {std::array{3, 4, 5}, std::array{5, 3, 4}, std::array{4, 5, 3}}) {
        mini::MiniTownConfig config;
        const mini::MiniTownConfig shipped;
        for (int at = 0; at < 3; ++at) {
            config.buildings[3 + at] = shipped.buildings[order[at]];
        }
        for (int k = 0; k < 6; ++k) {
            mini::MiniTown town(config);
            town.build();
            town.achievements->f_CheckOpen(mini::kBuildingNames[k]);
            for (int other = 0; other < 6; ++other) {
                EXPECT_EQ(town.prefs.has_key(keys[other]), other == k)
                    << mini::kBuildingNames[k] << " " << keys[other] << " order " << order[0];
            }
        }
    }
}

// A purchase the store cannot take opens no kind: the flag is neither set in play nor saved,
// and the purchase that lands later records it.
TEST(Achievements, APurchaseThatCannotBeSavedOpensNoKind) {
    bool landed = false;
    for (int k = 0; k < 200 && !landed; ++k) {
        SCOPED_TRACE("store gave up after " + std::to_string(k) + " writes");
        MemoryPrefs store;
        mini::MiniTown town(mini::MiniTownConfig{}, store);
        town.build();
        town.gm->m_PlayerMoney = 1e6;
        town.gm->f_SaveLotData();
        store.fail_after_writes(k);
        town.gm->f_BuyShops(1);
        store.stop_failing();
        landed = store.get_int("LotBought1") == 1;
        EXPECT_EQ(town.gm->m_LotPrices[1].m_Bought, landed ? 1 : 0);
        EXPECT_EQ(town.achievements->m_FoodstoreOpen, landed);
        EXPECT_EQ(store.has_key("FoodstoreOpen"), landed);
        if (!landed) {
            town.gm->f_BuyShops(1);
            EXPECT_TRUE(town.achievements->m_FoodstoreOpen);
            EXPECT_EQ(store.get_int("FoodstoreOpen"), 1);
        }
    }
    EXPECT_TRUE(landed);
}

TEST(Achievements, NamesOfNoKindAndUnknownIndicesRecordNothing) {
    mini::MiniTown town;
    town.build();
    const int writes = town.memory_prefs.write_count();
    town.achievements->f_CheckOpen("Lot");
    town.achievements->f_CheckOpen("None");
    town.achievements->f_SaveAchievements(6);
    town.achievements->f_SaveAchievements(-1);
    EXPECT_EQ(town.memory_prefs.write_count(), writes);
    const Manager_Achievements& a = *town.achievements;
    EXPECT_FALSE(a.m_PhotocopyOpen || a.m_FoodstoreOpen || a.m_GroceryOpen || a.m_CafeOpen ||
                 a.m_BookstoreOpen || a.m_MallOpen);
}

TEST(Achievements, RestoresOnlyTheStoredFlags) {
    MemoryPrefs store;
    store.set_int("PhotoshopOpen", 1);
    store.set_int("MallOpen", 2);
    mini::MiniTown town(mini::MiniTownConfig{}, store);
    town.build();
    const Manager_Achievements& a = *town.achievements;
    EXPECT_TRUE(a.m_PhotocopyOpen);
    EXPECT_FALSE(a.m_FoodstoreOpen || a.m_GroceryOpen || a.m_CafeOpen || a.m_BookstoreOpen ||
                 a.m_MallOpen);
}

TEST(Achievements, DirectOperationsRecordTheirKind) {
    mini::MiniTown town;
    town.build();
    town.achievements->f_CafeOpen();
    town.achievements->f_PhotocopyOpen();
    EXPECT_TRUE(town.achievements->m_CafeOpen);
    EXPECT_EQ(town.prefs.get_int("CafeOpen"), 1);
    EXPECT_EQ(town.prefs.get_int("PhotoshopOpen"), 1);
    EXPECT_FALSE(town.prefs.has_key("BookstoreOpen"));
}

}  // namespace
