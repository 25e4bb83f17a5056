// The kill storm's checks: each fault a kill could leave in a town is named, and a sound town
// or a legal change passes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/manager_gamemanager.h"
#include "powerups/manager_powerups.h"
#include "scenes/town_data.h"
#include "tests/support/mini_town.h"
#include "tools/soak/checks.h"
#include "tools/soak/player.h"
#include "tools/soak/town_view.h"

namespace {

using soak::Ledger;
using soak::Lot;
using soak::TownView;
using testing::HasSubstr;

// Two lots, a level-2 photocopy store on lot 0, three shops bought at 100 growing by 110.
TownView town() {
    TownView t;
    // The figures here fit each other, because the tests below change one of them at a time and
    // expect the fault that follows from that change. Money of 500, for example, covers the one
    // purchase at 133 that a later test books.
    t.money = 500;
    t.kinds = {{"Photocopy Store", 5, "Paper"}, {"Food Store", 5, "Food"}};
    // The first three values of a lot are what the registry holds; the name and level at the end
    // are what the lot itself shows. The two sides must agree, so a test that wants some other
    // fault in a name or level has to change both.
    t.lots = {{"Photocopy Store", 2, "Paper", true, 0, "Photocopy Store", 2},
              {"Lot", 0, "None", true, 1, "Lot", 0}};
    // 100 * 1.1^3 = 133.1 in single precision, rounded.
    t.prices = {{3, 100, 110, 133}, {0, 200, 120, 200}};
    // Discounts run parallel to the kinds and prices: entry 0 is taken off the growth of the
    // Photocopy Store.
    t.discounts = {0, 0};
    t.goods = {{"Paper", 4}, {"Food", 0}};
    t.powerups = {{"PowerUpSpawn", 1, 10, 300, 0.1f}};
    t.mission_names = {"Order1"};
    t.opened = {{"m_PhotocopyOpen", true}};
    t.shoppers = {{"Student", 2, 10}};
    return t;
}

// No faults give an empty text, so comparing with "" both demands a sound town and prints the
// faults found when it is not. The line break after each fault keeps a searched phrase within a
// single fault.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    return all;
}

TEST(SoakChecks, ASoundTownPasses) {
    EXPECT_EQ(joined(soak::check_town(town())), "");
    Ledger ledger;
    // A town compared with a record of itself has lost nothing, so this is the baseline for the
    // restart checks below.
    ledger.acknowledge(town());
    EXPECT_EQ(joined(soak::check_kept(town(), ledger)), "");
}

TEST(SoakChecks, EveryBrokenRuleOfATownIsNamed) {
    struct Case {
        void (*damage)(TownView&);
        const char* named;
    };
    // Two of the prices can be worked out. 121 is 100 * 1.1^2, the price after two purchases,
    // while the record says three. With a discount of 5 the growth is 105 instead of 110, so three
    // purchases give 100 * 1.05^3 = 115.76, rounded to 116, and the unchanged 133 is wrong.
    const Case cases[] = {
        {[](TownView& t) { t.money = -1; }, "money is -1"},
        {[](TownView& t) { t.goods[1].second = -2; }, "goods Food are -2"},
        {[](TownView& t) { t.lots[1].level = 1; }, "lot 1 is empty but has level 1"},
        {[](TownView& t) { t.lots[0].name = t.lots[0].own_name = "Castle"; },
         "lot 0 holds \"Castle\", which is no kind of shop"},
        {[](TownView& t) { t.lots[0].level = t.lots[0].own_level = 6; },
         "at level 6, outside 1 to 5"},
        {[](TownView& t) { t.lots[0].item = "Food"; }, "making Food instead of Paper"},
        {[](TownView& t) { t.lots[0].own_level = 3; },
         "lot 0 shows Photocopy Store level 3 but the registry holds Photocopy Store level 2"},
        {[](TownView& t) { t.lots[1].has_own = false; }, "no lot shows it"},
        {[](TownView& t) { t.prices[0].price = 121; }, "costs 121 after 3 bought, not 133"},
        {[](TownView& t) { t.discounts[0] = 5; }, "costs 133 after 3 bought, not 116"},
        {[](TownView& t) { t.powerups[0].price = -5; }, "PowerUpSpawn costs -5"},
        {[](TownView& t) { t.powerups[0].bought = 11; }, "PowerUpSpawn is at level 11 of 10"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh sound town, so one case's damage cannot hide or cause
        // another's fault.
        TownView t = town();
        c.damage(t);
        // Only a part of the text is looked for, since one change may break several rules at once.
        EXPECT_THAT(joined(soak::check_town(t)), HasSubstr(c.named)) << c.named;
    }
}

TEST(SoakChecks, ARestartThatLostProgressIsNamed) {
    struct Case {
        void (*damage)(TownView&);
        const char* named;
    };
    // These are losses measured against the ledger: money of 499 is wrong only because 500 was
    // acknowledged before. The last two rows show how shoppers compare. Less experience at the
    // same level is a loss, and so is a lower level even when its experience, 50 against 10, is
    // higher.
    const Case cases[] = {
        {[](TownView& t) { t.money = 499; }, "money 499 is below the 500 last seen"},
        {[](TownView& t) { t.prices[0].bought = 2; }, "Photocopy Store bought 2 times, not 3"},
        {[](TownView& t) { t.lots[0] = t.lots[1]; },
         "lot 0 held Photocopy Store level 2 and now holds Lot level 0"},
        {[](TownView& t) { t.goods[0].second = 3; }, "goods Paper fell from 4 to 3"},
        {[](TownView& t) { t.mission_names.clear(); }, "the order Order1 is gone"},
        {[](TownView& t) { t.powerups[0].bought = 0; }, "PowerUpSpawn fell from level 1 to 0"},
        {[](TownView& t) { t.opened[0].second = false; }, "m_PhotocopyOpen is gone"},
        {[](TownView& t) { t.shoppers[0].experience = 9; }, "Student fell from level 2"},
        {[](TownView& t) {
             t.shoppers[0] = {"Student", 1, 50};
         },
         "Student fell from level 2"},
    };
    // The ledger acknowledges the sound town once, and each damaged town is then compared with
    // that one record.
    Ledger ledger;
    ledger.acknowledge(town());
    for (const Case& c : cases) {
        TownView t = town();
        c.damage(t);
        EXPECT_THAT(joined(soak::check_kept(t, ledger)), HasSubstr(c.named)) << c.named;
    }
}

TEST(SoakChecks, MovesTheKillMayHaveLetThroughAreAllowedForAndNoMore) {
    Ledger ledger;
    ledger.acknowledge(town());
    // A kill can come before or after a move reaches the save, so a booked move widens what the
    // ledger accepts instead of replacing what it expects. Here it allows up to 133 less money,
    // one more purchase of kind 0 and a change in the lots.
    soak::Move buy;
    buy.what = "buy a Photocopy Store";
    buy.may_spend = 133;
    buy.buys_kind = 0;
    buy.changes_lots = true;
    buy.book(ledger);

    // The purchase landed: the money paid, the count raised, the shop placed.
    TownView bought = town();
    // 500 less the 133 paid.
    bought.money = 367;
    // The fourth purchase moves the price on to 100 * 1.1^4 = 146.41, rounded to 146.
    bought.prices[0] = {4, 100, 110, 146};
    // Lot 1 was empty in the acknowledged town; the booked move's leave to change lots is what
    // lets it hold a shop now.
    bought.lots[1] = {"Photocopy Store", 1, "Paper", true, 1, "Photocopy Store", 1};
    EXPECT_EQ(joined(soak::check_kept(bought, ledger)), "");
    // Or it did not, and nothing changed.
    EXPECT_EQ(joined(soak::check_kept(town(), ledger)), "");

    // More than one purchase could spend, or a second shop out of nowhere, is a fault.
    TownView overspent = bought;
    // One coin below 367, the lowest sum the booked purchase can leave, so the limit is tested
    // exactly.
    overspent.money = 366;
    EXPECT_THAT(joined(soak::check_kept(overspent, ledger)),
                HasSubstr("less the 133 the moves since could spend"));
    TownView twice = bought;
    // One booked purchase allows a count of 3 or 4; a fifth has no move to account for it.
    twice.prices[0].bought = 5;
    EXPECT_THAT(joined(soak::check_kept(twice, ledger)), HasSubstr("not 3 to 4"));
    EXPECT_THAT(joined(soak::check_kept(town(), ledger)), testing::Not(HasSubstr("gone")));
}

TEST(SoakChecks, TheStateLineIsReadAndARegistryOutOfStepIsRefused) {
    // The lots' own entries are listed with index 1 before index 0 on purpose: a reader that
    // matched them to the registry by position instead of by m_Index would pair the wrong halves.
    // The price of 59 is the base of 50 grown once by 118.
    const std::string line =
        R"({"Class_Buildings":{"m_BuildingList":[{"m_BuildingName":"Photocopy Store",)"
        R"("m_BuildingMaxLevel":5,"m_ItemProduced":"Paper"}]},)"
        R"("Manager_GameManager":{"m_PlayerMoney":12.5,"m_SelectingState":0,)"
        R"("m_LotSelectedIndex":0,"m_LotName":["Photocopy Store","Lot"],"m_LotLevels":[1,0],)"
        R"("m_LotItems":["Paper","None"],"m_LotPrices":[{"m_Bought":1,"m_BaseLotPrice":50.0,)"
        R"("m_LotPriceGrowth":118.0,"m_LatePrice":0.0,"m_LateGrowth":118.0,"m_LotPrice":59.0}],)"
        R"("m_ItemProduced":[{"m_Item":"Paper","m_Amount":3}]},)"
        R"("GameObject_PlayingLot":[{"m_Index":1,"m_LotName":"Lot","m_CurrentLevel":0},)"
        R"({"m_Index":0,"m_LotName":"Photocopy Store","m_CurrentLevel":1}],)"
        R"("Manager_PowerUps":{"m_PowerMissionReward":{"m_Bought":0,"m_MaxLevel":20,)"
        R"("m_Price":500.0,"m_Value":1.0},"m_PowerDiscount":[],"m_BuildingLevelUp":[],)"
        R"("m_PowerProduce":{"m_Bought":0,"m_MaxLevel":1,"m_Price":1.0,"m_Value":0.0},)"
        R"("m_PowerSpawn":{"m_Bought":0,"m_MaxLevel":1,"m_Price":1.0,"m_Value":0.0},)"
        R"("m_PowerOfflineIncome":{"m_Bought":0,"m_MaxLevel":1,"m_Price":1.0,"m_Value":0.0},)"
        R"("m_PowerOfflineProduce":{"m_Bought":0,"m_MaxLevel":1,"m_Price":1.0,"m_Value":0.0}},)"
        R"("Manager_Mission":{"m_MissionLevel":2,"m_MissionNames":["A"]},)"
        R"("GameObject_MissionSlot":[{"m_MissionName":"A","m_Requests":["Paper"],)"
        R"("m_AmountByList":[4]}],)"
        R"("Manager_Achievements":{"m_PhotocopyOpen":true},)"
        R"("Class_People":{"m_PeopleList":[{"m_PeopleName":"Student","m_CurrentLevel":1,)"
        R"("m_CurrentExperience":4.0}]}})";
    std::string error;
    const auto view = soak::read_town_view(line, error);
    // The error is shown on failure, and the test stops here because the lines below read through
    // the view.
    ASSERT_TRUE(view) << error;
    EXPECT_EQ(view->money, 12.5);
    ASSERT_EQ(view->lots.size(), 2u);
    // Lot 0's own entry comes second in the line, so this name shows that it was placed by its
    // index.
    EXPECT_EQ(view->lots[0].own_name, "Photocopy Store");
    EXPECT_EQ(view->powerups.at(0).row, "PowerUpMissionReward");
    // Three paper do not cover an order for four.
    EXPECT_FALSE(view->covers(view->orders.at(0)));
    // The view is const, so a copy gets the fourth paper. Having exactly the amount asked for is
    // enough to cover an order.
    soak::TownView richer = *view;
    richer.goods[0].second = 4;
    EXPECT_TRUE(richer.covers(richer.orders.at(0)));
    EXPECT_EQ(joined(soak::check_town(*view)), "");

    std::string bad = line;
    // The searched text is 11 characters long and the replacement has the same length, so only the
    // index changes. The registry has lots 0 and 1, which leaves 7 without a place.
    bad.replace(bad.find(R"("m_Index":1)"), 11, R"("m_Index":7)");
    EXPECT_FALSE(soak::read_town_view(bad, error));
    EXPECT_THAT(error, HasSubstr("a lot has the index 7, outside the registry"));
    // Well-formed JSON that lacks the town's parts is refused as well.
    EXPECT_FALSE(soak::read_town_view("{\"Time\":{}}", error));
}

}  // namespace

// The storm's checker and the buy buttons must agree on every price, also past the point where
// the late growth takes over, with and without a discount.
TEST(SoakChecks, TheCheckerAndTheGameAgreeOnPricesAcrossTheLateKnee) {
    TownData data;
    std::string error;
    ASSERT_TRUE(load_town_data(SHOPSTREET_SOURCE_DIR "/data", data, error)) << error;
    mini::MiniTown town;
    town.build();
    for (const int kind : {1, 2}) {
        const LotPriceData& tuned = data.economy.lot_prices.at(kind);
        // A kind without a late price has a single growth throughout, and the loop below would
        // then compare nothing beyond it.
        ASSERT_GT(tuned.late_price, 0) << "kind " << kind << " has no late price to cross";
        c_LotPrices& record = town.gm->m_LotPrices.at(kind);
        // The town's record takes the tuned values from the data directory, so the comparison runs
        // on the prices in that data and not on the small town's own.
        record.m_BaseLotPrice = tuned.base_price;
        record.m_LotPriceGrowth = tuned.growth;
        record.m_LatePrice = tuned.late_price;
        record.m_LateGrowth = tuned.late_growth;
        // Kept per kind and over both discounts, this shows that the range of purchases really
        // reached prices above the late price. Without it, retuned data could leave the late
        // growth untested while the comparison still passed.
        bool crossed = false;
        for (const float discount : {0.0f, 3.0f}) {
            town.powerups->m_PowerDiscount.at(kind).m_Value = discount;
            for (int bought = 60; bought <= 130; ++bought) {
                // The count is set directly, since the price follows from the count and no
                // purchase has to be played.
                record.m_Bought = bought;
                const double game = town.gm->f_PriceOf(kind);
                const soak::ShopPrice seen{bought, record.m_BaseLotPrice, record.m_LotPriceGrowth,
                                           game,   record.m_LatePrice,    record.m_LateGrowth};
                // The comparison is exact, with no tolerance: a checker that rounded differently
                // by a single coin would report a fault in a sound town.
                EXPECT_EQ(soak::shop_price(seen, discount), game)
                    << "kind " << kind << " bought " << bought << " discount " << discount;
                crossed = crossed || game > tuned.late_price;
            }
        }
        EXPECT_TRUE(crossed) << "kind " << kind << " never passed its late price";
    }
}
