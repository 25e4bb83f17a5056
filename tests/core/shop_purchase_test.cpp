// Buying shops: prices and their rounding, when a buy button does nothing, the lot picked, the
// saves, and what a store that gives up half way leaves behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/number_format.h"
#include "scenes/save_banner.h"
#include "services/sqlite_prefs.h"
#include "tests/support/full_disk.h"
#include "tests/support/mini_town.h"
#include "tests/support/temp_dir.h"

namespace {

// The lots holding a shop, by index.
std::vector<int> occupied(const Manager_GameManager& gm) {
    std::vector<int> lots;
    for (std::size_t i = 0; i < gm.m_LotName.size(); ++i) {
        // An empty lot carries the name "Lot" rather than an empty string.
        if (gm.m_LotName[i] != "Lot") {
            lots.push_back(static_cast<int>(i));
        }
    }
    return lots;
}

// The price is the base times the growth in percent, less the discount, to the power of the shops
// bought. With base 5, growth 150 gives 7.5, which rounds to 8, and growth 50 gives 2.5, which
// rounds to 2. A discount of 5 turns 115 into 110 percent, and one of 115 leaves a factor of 0.
// 1e9 growing tenfold five times is held at 2147483647, the largest 32-bit integer.
TEST(ShopPrice, FollowsTheGrowthInSinglePrecisionRoundedHalfToEven) {
    const struct {
        double base;
        float growth;
        float discount;
        int bought;
        double price;
    } cases[] = {
        {100, 115, 0, 0, 100},         {100, 115, 0, 1, 115}, {100, 115, 0, 2, 132},
        {100, 115, 0, 3, 152},         {5, 150, 0, 1, 8},     {5, 50, 0, 1, 2},
        {100, 115, 5, 1, 110},         {100, 115, 115, 1, 0}, {100, 115, 115, 4, 0},
        {1e9, 1000, 0, 5, 2147483647},
    };
    mini::MiniTown town;
    town.build();
    for (const auto& c : cases) {
        // The discount is looked up by the same index as the price record, so both have to be set
        // for shop 1.
        c_LotPrices& record = town.gm->m_LotPrices[1];
        record.m_BaseLotPrice = c.base;
        record.m_LotPriceGrowth = c.growth;
        record.m_Bought = c.bought;
        town.powerups->m_PowerDiscount[1].m_Value = c.discount;
        EXPECT_EQ(town.gm->f_PriceOf(1), c.price)
            << c.base << " growth " << c.growth << " discount " << c.discount << " bought "
            << c.bought;
    }
}

// The step that crosses the late price still uses the first growth: 800 doubles to 1600, and the
// late 110 percent starts with the shop after that, giving 1760 and 1936. With the discount, 100
// times 1.9 to the fourth is 1303.21, hence 1303.
TEST(ShopPrice, PastTheLatePriceEachShopRaisesItByTheLateGrowthLessTheDiscount) {
    const struct {
        double late_price;
        float discount;
        int bought;
        double price;
    } cases[] = {
        // Doubling up to 800; 1600 is the first price past 1000, and from there 10 % a shop.
        {1000, 0, 3, 800},
        {1000, 0, 4, 1600},
        {1000, 0, 5, 1760},
        {1000, 0, 6, 1936},
        // The discount cuts both growths: 190 % to 1303, then 100 %, a flat price.
        {1000, 10, 4, 1303},
        {1000, 10, 6, 1303},
        // No late price: one growth for ever.
        {0, 0, 6, 6400},
    };
    mini::MiniTown town;
    town.build();
    for (const auto& c : cases) {
        c_LotPrices& record = town.gm->m_LotPrices[2];
        record.m_BaseLotPrice = 100;
        record.m_LotPriceGrowth = 200;
        record.m_LatePrice = c.late_price;
        record.m_LateGrowth = 110;
        record.m_Bought = c.bought;
        town.powerups->m_PowerDiscount[2].m_Value = c.discount;
        EXPECT_EQ(town.gm->f_PriceOf(2), c.price) << "late price " << c.late_price << " discount "
                                                  << c.discount << " bought " << c.bought;
    }
}

TEST(ShopPurchase, PricesRiseWithEachShopBought) {
    mini::MiniTown town;
    town.build();
    town.gm->m_PlayerMoney = 1e6;
    std::vector<double> paid;
    for (int i = 0; i < 4; ++i) {
        // What a shop cost is taken from the money before and after, so the test covers what is
        // really charged and not just the price shown.
        const double before = town.gm->m_PlayerMoney;
        town.gm->f_BuyShops(0);
        paid.push_back(before - town.gm->m_PlayerMoney);
    }
    EXPECT_EQ(paid, (std::vector<double>{100, 115, 132, 152}));
    EXPECT_EQ(town.gm->m_LotPrices[0].m_Bought, 4);
    // Four lots for four purchases: no shop was put on top of another.
    EXPECT_EQ(occupied(*town.gm).size(), 4u);
    EXPECT_EQ(town.gm->m_SelectedLotName, "Photocopy Store");
    EXPECT_EQ(town.gm->m_SelectingState, 0);
}

// Money equal to the price is enough. The record then already holds the price of the next shop,
// 115.
TEST(ShopPurchase, ExactMoneyBuysAndLeavesNothing) {
    mini::MiniTown town;
    town.build();
    town.gm->m_PlayerMoney = 100;
    town.gm->f_BuyShops(0);
    EXPECT_EQ(town.gm->m_PlayerMoney, 0);
    EXPECT_EQ(town.gm->m_LotPrices[0].m_LotPrice, 115);
    EXPECT_EQ(occupied(*town.gm).size(), 1u);
}

// Each case breaks one condition and leaves the others met, so the refusal can be put down to that
// condition. The first shop costs 100, which makes 99 one short.
TEST(ShopPurchase, NothingHappensWithoutMoneySelectionOrRoom) {
    const struct {
        const char* why;
        double money;
        int state;
        bool full;
    } cases[] = {{"one short", 99, 0, false},
                 {"shop selected", 1e6, 1, false},
                 {"demolishing", 1e6, 5, false},
                 {"no empty lot", 1e6, 0, true}};
    for (const auto& c : cases) {
        mini::MiniTown town(mini::MiniTownConfig{.lots = 4});
        town.build();
        if (c.full) {
            for (int i = 0; i < 4; ++i) {
                town.place(i, 2, 1);
            }
        }
        town.gm->m_PlayerMoney = c.money;
        town.gm->m_SelectingState = c.state;
        // The write count shows that a refused purchase does not even save; the lot names are
        // copied here because the list itself may change in the call.
        const int writes = town.memory_prefs.write_count();
        const std::vector<std::string> names = town.gm->m_LotName;
        town.gm->f_BuyShops(0);
        EXPECT_EQ(town.gm->m_PlayerMoney, c.money) << c.why;
        EXPECT_EQ(town.gm->m_LotPrices[0].m_Bought, 0) << c.why;
        EXPECT_EQ(town.gm->m_LotPrices[0].m_LotPrice, 100) << c.why;
        EXPECT_EQ(town.gm->m_LotName, names) << c.why;
        EXPECT_EQ(town.memory_prefs.write_count(), writes) << c.why;
    }
}

TEST(ShopPurchase, TheOnlyEmptyLotAlwaysGetsTheShop) {
    mini::MiniTown town;
    town.build();
    for (int i = 0; i < 24; ++i) {
        if (i != 17) {
            town.place(i, 1, 1);
        }
    }
    town.gm->m_PlayerMoney = 1e9;
    // One round could pass by luck if the pick could also land on an occupied lot, so the purchase
    // is repeated twenty times with lot 17 as the one free place.
    for (int round = 0; round < 20; ++round) {
        town.gm->f_BuyShops(2);
        ASSERT_EQ(town.gm->m_LotName[17], "Grocery") << round;
        // Lot 17 has to be empty again, or the next round would find no room and buy nothing.
        town.clear(17);
        town.lots[17]->f_UpdateImage();
    }
}

TEST(ShopPurchase, SavesTheMoneyTheCountAndTheNewShop) {
    mini::MiniTown town;
    town.build();
    town.gm->f_BuyShops(1);
    // The test does not choose the lot, so it looks up where the shop went and builds the keys
    // from that index.
    const std::vector<int> lots = occupied(*town.gm);
    ASSERT_EQ(lots.size(), 1u);
    const std::string i = std::to_string(lots[0]);
    const Prefs& prefs = town.prefs;
    // A new town starts with 1000 and the Food Store costs 200.
    EXPECT_EQ(prefs.get_string("PlayerMoney"), "800");
    EXPECT_EQ(prefs.get_int("LotBought1"), 1);
    EXPECT_EQ(prefs.get_float("LotPriceGrowth1"), 115);
    EXPECT_EQ(prefs.get_string("LotName" + i), "Food Store");
    EXPECT_EQ(prefs.get_int("LotLevel" + i), 1);
    EXPECT_EQ(prefs.get_string("LotItem" + i), "Food");
}

TEST(ShopPurchase, ShopsBoughtAddsTheThreeCounts) {
    mini::MiniTown town;
    town.build();
    // The middle count is 0 and the others differ, so a sum that skipped a shop or took one twice
    // would not give 10.
    town.gm->m_LotPrices[0].m_Bought = 3;
    town.gm->m_LotPrices[1].m_Bought = 0;
    town.gm->m_LotPrices[2].m_Bought = 7;
    EXPECT_EQ(town.gm->f_LoadShopsBought(), 10);
}

// The purchase as a town shows it; the next start must show the same.
struct Purchase {
    // Money is compared exactly, which works because the same value is expected back and not a
    // recomputed one. The count is that of shop 0, the kind the tests below buy.
    double money;
    int bought;
    std::vector<std::string> names;
    std::vector<int> levels;
    bool operator==(const Purchase&) const = default;
};

// The lists are copied, so a snapshot keeps its state while the town goes on changing.
Purchase snapshot(const Manager_GameManager& gm) {
    return {gm.m_PlayerMoney, gm.m_LotPrices[0].m_Bought, gm.m_LotName, gm.m_LotLevels};
}

// Opening a town hands the managers' instances to it, so the town that saved is not used after.
Purchase reopen(MemoryPrefs& store) {
    mini::MiniTown town(mini::MiniTownConfig{}, store);
    town.build();
    return snapshot(*town.gm);
}

// A purchase the store cannot take is undone in play too: the town on screen is always the one
// the next start finds, and the lots show what the registry holds.
TEST(ShopPurchase, AStoreGivingUpHalfWayUndoesThePurchaseInPlayAsOnDisk) {
    // Without an earlier save the store holds no town, and undoing the purchase must lead back to
    // a new town instead of a half-written one.
    for (const bool saved_before : {true, false}) {
        bool landed = false;
        // Each round lets one more write through than the last, so the store fails at each point
        // of the purchase in turn until there are enough writes for it to land. The limit of 200
        // ends the loop if that does not happen, and the check after the loop then fails.
        for (int k = 0; k < 200 && !landed; ++k) {
            SCOPED_TRACE("store gave up after " + std::to_string(k) +
                         " writes; town saved before: " + std::to_string(saved_before));
            MemoryPrefs store;
            mini::MiniTown town(mini::MiniTownConfig{}, store);
            town.build();
            if (saved_before) {
                town.gm->f_SaveLotData();
            }
            const Purchase before = snapshot(*town.gm);
            // Set after the build and the first save, so that k counts the writes of the purchase
            // alone.
            store.fail_after_writes(k);
            town.gm->f_BuyShops(0);
            // The store has to work again before the reopening below, which is about what was kept
            // and not about a failing start.
            store.stop_failing();
            const Purchase after = snapshot(*town.gm);
            landed = after.bought == 1;
            if (!landed) {
                EXPECT_EQ(after, before);
            }
            // Each lot object keeps its own name and level beside the registry's, so undoing the
            // registry alone would leave a shop standing on screen.
            for (std::size_t i = 0; i < town.lots.size(); ++i) {
                EXPECT_EQ(town.lots[i]->m_LotName, town.gm->m_LotName[i]) << i;
                EXPECT_EQ(town.lots[i]->m_CurrentLevel, town.gm->m_LotLevels[i]) << i;
            }
            EXPECT_EQ(reopen(store), after);
        }
        EXPECT_TRUE(landed) << "town saved before: " << saved_before;
    }
}

// The disk fills between the purchase's writes and its commit: the shop is not bought, in play
// as on disk, and the town says so until a save lands again.
TEST(ShopPurchase, AFullDiskMidPurchaseUndoesItAndPutsUpTheBanner) {
    FullDisk disk;
    const TempDir dir;
    std::string error;
    std::unique_ptr<SqlitePrefs> store =
        SqlitePrefs::open(dir.path().string(), error, [](std::string_view) {});
    ASSERT_TRUE(store) << error;
    Purchase after{};
    {
        // The inner scope ends this town before store.reset() destroys the store it works on.
        mini::MiniTown town(mini::MiniTownConfig{}, *store);
        SaveBanner* banner = nullptr;
        // The banner needs the canvas, which the hook receives during build(), so the hook has to
        // be set before that call.
        town.on_build = [&banner](mini::MiniTown& t) { banner = &make_save_banner(*t.canvas); };
        town.build();
        town.gm->f_SaveLotData();
        // The frame gives the banner a chance to react before its state is read; the same holds
        // after each purchase below.
        town.frames(1);
        EXPECT_FALSE(banner->m_Panel->active_self());
        const Purchase before = snapshot(*town.gm);

        disk.fill();
        // Keeps what is printed while the disk is full out of the test output; the captured text
        // is thrown away further down.
        testing::internal::CaptureStderr();
        town.gm->f_BuyShops(0);
        town.frames(1);
        EXPECT_EQ(snapshot(*town.gm), before);
        EXPECT_TRUE(banner->m_Panel->active_in_hierarchy());
        EXPECT_EQ(banner->m_Message->text, "Progress is not being saved: the disk is full");
        // The banner has no time limit: it still shows after thirty more frames without a
        // successful save.
        town.frames(30);
        EXPECT_TRUE(banner->m_Panel->active_in_hierarchy());

        disk.free_space();
        // The same purchase now goes through, which takes 100 from the 1000 of the new town and
        // brings the banner down.
        town.gm->f_BuyShops(0);
        town.frames(1);
        testing::internal::GetCapturedStderr();
        after = snapshot(*town.gm);
        EXPECT_EQ(after.bought, 1);
        EXPECT_EQ(after.money, 900);
        EXPECT_FALSE(banner->m_Panel->active_self());
    }
    // The store is closed before it is opened again, so the last comparison reads what reached the
    // disk and not what the first connection remembered.
    store.reset();
    store = SqlitePrefs::open(dir.path().string(), error);
    ASSERT_TRUE(store) << error;
    mini::MiniTown town(mini::MiniTownConfig{}, *store);
    town.build();
    EXPECT_EQ(snapshot(*town.gm), after);
}

}  // namespace
