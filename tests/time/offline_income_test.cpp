// Paying for the time away: the amounts, the panel, the first play, and never paying twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/manager_street.h"
#include "core/prefs_encoding.h"
#include "services/sqlite_prefs.h"
#include "tests/support/mini_town.h"
#include "tests/support/temp_dir.h"
#include "tests/time/time_fixture.h"

namespace time_test {
namespace {

using TS = Manager_TimeStamp;
// These numbers are shop kinds; the tests use the same number for the entry in config.buildings,
// the goods in m_ItemProduced and the row in the offline panel.
constexpr int kFood = 1;
constexpr int kGrocery = 2;
constexpr int kBookstore = 4;

// Food stores spawn every 10 s, spend at least 20 and make food every 30 s; groceries spawn
// every 72 s and spend 37, so an hour away pays 144 and 37.
mini::MiniTownConfig hour_config() {
    mini::MiniTownConfig config;
    for (BuildingKindData& kind : config.buildings) {
        for (BuildingLevelData& level : kind.levels) {
            level.spawn_time = 10;
            level.minimum_spend = 20;
            level.produce_time = 30;
        }
    }
    config.buildings[kGrocery].levels[0].spawn_time = 72;
    config.buildings[kGrocery].levels[0].minimum_spend = 37;
    return config;
}

// The mini town with the game clock, on a store of the test's choosing.
class AwayTown {
  public:
    explicit AwayTown(Prefs& prefs, mini::MiniTownConfig config = hour_config())
        : town(std::move(config), prefs), http(town.engine.main_thread()) {
        // The clock's f_GetTime gives up at once without an HTTP service or a server address, so
        // both have to be set before build() starts it.
        town.engine.services().http = &http;
        town.engine.application().server_url = kServer;
        town.on_build = [](mini::MiniTown& t) {
            t.gm->game_object().scene().create("Manager_TimeStamp").add<Manager_TimeStamp>();
        };
    }

    // Starts the town and lets the time service answer `body`: the fetch reads it in one
    // frame, the game manager's check pays in the next.
    void start(const std::string& body) {
        town.build();
        // answer_last takes the newest callback, so the clock must already have sent its request
        // during build(); with no request stored, the lookup would throw.
        http.answer_last(body);
        town.frames(2);
    }

    engine::GameObject& panel() const { return *town.gm->m_OfflineCanvas; }
    engine::GameObject& row(int k) const { return *town.gm->m_ProductionOffline->child(k); }
    int goods(int k) const { return town.gm->m_ItemProduced.at(k).m_Amount; }

    // Declared before http, because members are built in this order and FakeHttp takes its queue
    // from the town's engine.
    mini::MiniTown town;
    FakeHttp http;
};

// Writes all four exit keys together, since f_ReadExitTime reads them as one exit: a Unix time
// left by an earlier save would otherwise be measured from, whatever the new hour says.
void store_exit(Prefs& prefs, float hour, const std::string& unix_text = "") {
    prefs.set_float("m_LogoutHour", hour);
    prefs.set_float("m_LogoutMinutes", 0);
    prefs.set_float("m_LogoutSeconds", 0);
    prefs.set_string("m_LogoutUnixTime", unix_text);
}

// The street of a returning player: shops of these kinds on these lots, saved, with the exit
// at 10:00.
void saved_street(Prefs& prefs, std::initializer_list<std::pair<int, int>> lots,
                  mini::MiniTownConfig config = hour_config()) {
    {
        // This town gets no on_build hook that adds the clock; it is there to save its lots, and
        // the block ends it before the exit is stored.
        mini::MiniTown town(std::move(config), prefs);
        town.build();
        for (const auto& [lot, kind] : lots) {
            town.place(lot, kind, 1);
        }
        town.gm->f_SaveLotData();
    }
    store_exit(prefs, 10);
}

// The base class resets the static clock and login flags around each test, while prefs lives as
// long as the test and so plays the disk that several towns share in turn.
class OfflineIncome : public FreshProcess {
  protected:
    MemoryPrefs prefs;
};

// From 10:00 to 11:00 is 3600 s: 3600 / 10 = 360 shoppers × 20 / 50 = 144 money, and 3600 / 30 =
// 120 × 1 / 20 = 6 goods.
TEST_F(OfflineIncome, AnHourAwayPaysEveryShopForItsShoppersAndGoods) {
    saved_street(prefs, {{0, kFood}});
    PlayFab_MainLogin::m_LoggedIn = true;
    AwayTown away(prefs);
    away.start("11:00:00");
    ASSERT_EQ(TS::m_OfflineSecond, 3600);
    EXPECT_TRUE(away.panel().active_self());
    EXPECT_EQ(away.town.gm->m_PlayerMoney, 1000 + 144);
    EXPECT_EQ(away.goods(kFood), 6);
    EXPECT_EQ(away.town.gm->m_MoneyOffline->text, "+144");
    // Saved at once: the money, the goods and the exit that this payment measured up to.
    EXPECT_EQ(prefs.get_string("PlayerMoney"), "1144");
    EXPECT_EQ(prefs.get_int("ItemProduceAmount1"), 6);
    // Just the hour is compared, because the clock runs on from 11:00:00 and its seconds may have
    // moved before a save.
    EXPECT_EQ(prefs.get_float("m_LogoutHour"), 11);
}

// Goods paid for the time away stop at the inventory's cap, as goods made in play do.
TEST_F(OfflineIncome, OfflineGoodsStopAtTheInventoryCap) {
    saved_street(prefs, {{0, kFood}});
    prefs.set_int("ItemProduceAmount1", c_ItemProduced::kMostAmount - 2);
    PlayFab_MainLogin::m_LoggedIn = true;
    AwayTown away(prefs);
    away.start("11:00:00");
    EXPECT_EQ(away.goods(kFood), c_ItemProduced::kMostAmount);
    EXPECT_EQ(prefs.get_int("ItemProduceAmount1"), c_ItemProduced::kMostAmount);
    away.town.gm->f_LoadOfflineRewards();
    EXPECT_EQ(away.goods(kFood), c_ItemProduced::kMostAmount);
}

TEST_F(OfflineIncome, TheScaledSpendIsCutToAWholeNumberFirst) {
    mini::MiniTownConfig config = hour_config();
    config.powerups.offline_income.value = 1.5f;
    config.powerups.offline_produce.value = 1.5f;
    config.buildings[kFood].levels[0].minimum_spend = 15;
    saved_street(prefs, {{0, kFood}}, config);
    PlayFab_MainLogin::m_LoggedIn = true;
    AwayTown away(prefs, config);
    away.start("11:00:00");
    // w = 22 (22.5 cut): 360 shoppers × 22 / 50 = 158.4; goods 120 × 1.5 / 20 = 9.
    EXPECT_EQ(away.town.gm->f_CaclculateMoney(0), 158);
    EXPECT_EQ(away.town.gm->m_PlayerMoney, 1000 + 158);
    EXPECT_EQ(away.goods(kFood), 9);
}

// Offline Income scales the money alone and Offline Goods the goods alone: a player who buys
// the goods power-up gets more goods and no more money, and the other way round.
TEST_F(OfflineIncome, OfflineGoodsScalesTheGoodsAndOfflineIncomeTheMoney) {
    struct Case {
        float income;
        float goods;
        double money;
        int food;
    };
    // An hour away at a food store: 360 shoppers × 20 × income / 50, 120 goods × goods / 20.
    for (const Case c :
         {Case{1, 1, 144, 6}, Case{1, 2.5f, 144, 15}, Case{3, 1, 432, 6}, Case{2, 3, 288, 18}}) {
        mini::MiniTownConfig config = hour_config();
        config.powerups.offline_income.value = c.income;
        config.powerups.offline_produce.value = c.goods;
        MemoryPrefs store;
        saved_street(store, {{0, kFood}}, config);
        PlayFab_MainLogin::m_LoggedIn = true;
        AwayTown away(store, config);
        away.start("11:00:00");
        EXPECT_EQ(away.town.gm->m_PlayerMoney, 1000 + c.money) << c.income << " " << c.goods;
        EXPECT_EQ(away.goods(kFood), c.food) << c.income << " " << c.goods;
        fresh_process();
    }
}

// A night of eight hours at a food store (shoppers every 10 s spending at least 20, food every
// 30 s): 2880 shoppers × 20 / 50 = 1152 coins and 960 / 20 = 48 food without perks. With the
// Night Shift at 3 times and a reputation of 5 at 10 % each (1.5 times), both are 4.5 times as
// much: 5184 coins and 216 food. At 2 times with a reputation of 1, 2.2 times, cut: 2534 and 105.
TEST_F(OfflineIncome, TheNightShiftAndTheReputationMultiplyANightsPay) {
    struct Case {
        int night_level;
        int reputation;
        double money;
        int food;
    };
    for (const Case c : {Case{0, 0, 1152, 48}, Case{1, 1, 2534, 105}, Case{2, 5, 5184, 216}}) {
        MemoryPrefs store;
        saved_street(store, {{0, kFood}});
        store_exit(store, 1);
        PlayFab_MainLogin::m_LoggedIn = true;
        AwayTown away(store);
        away.town.on_build = [](mini::MiniTown& t) {
            t.gm->game_object().scene().create("Manager_TimeStamp").add<Manager_TimeStamp>();
            auto& street =
                t.gm->game_object().scene().create("Manager_Street").add<Manager_Street>();
            street.m_IncomePerPoint = 0.1;
            c_Perk night;
            night.m_Costs = {1, 2};
            night.m_Values = {2, 3};
            street.m_Perks = {c_Perk{}, night, c_Perk{}};
        };
        store.set_int("StreetReputation", c.reputation);
        store.set_int("PerkLevel1", c.night_level);
        store.set_int("StreetReputationSpent", c.night_level == 0 ? 0 : c.night_level == 1 ? 1 : 3);
        away.start("09:00:00");
        ASSERT_EQ(TS::m_OfflineSecond, 8 * 3600);
        EXPECT_EQ(away.town.gm->m_PlayerMoney, 1000 + c.money) << c.night_level;
        EXPECT_EQ(away.goods(kFood), c.food) << c.night_level;
        fresh_process();
    }
}

TEST_F(OfflineIncome, ThePanelShowsTheTotalAndOnlyTheGoodsEarned) {
    saved_street(prefs, {{0, kFood}, {5, kBookstore}, {9, kGrocery}});
    PlayFab_MainLogin::m_LoggedIn = true;
    AwayTown away(prefs);
    away.start("11:00:00");
    EXPECT_EQ(away.town.gm->m_MoneyOffline->text, "+325");
    EXPECT_EQ(away.town.gm->m_PlayerMoney, 1000 + 325);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(away.row(k).active_self(), k == kFood || k == kBookstore || k == kGrocery) << k;
    }
    EXPECT_EQ(away.row(kFood).child(0)->child(0)->get<engine::Text>()->text, "6");
    EXPECT_EQ(away.row(kBookstore).child(0)->child(0)->get<engine::Text>()->text, "6");
}

TEST_F(OfflineIncome, RowsOneAndFourAloneForAFoodStoreAndABookstore) {
    saved_street(prefs, {{0, kFood}, {5, kBookstore}});
    PlayFab_MainLogin::m_LoggedIn = true;
    AwayTown away(prefs);
    away.start("11:00:00");
    for (int k = 0; k < 6; ++k) {
        // Plain 1 and 4 instead of the constants pin the row order itself; row 2 must stay hidden
        // because this street has no grocery.
        EXPECT_EQ(away.row(k).active_self(), k == 1 || k == 4) << k;
    }
}

TEST_F(OfflineIncome, DoublingPaysTheSameAgainAndClosesThePanel) {
    saved_street(prefs, {{0, kFood}, {9, kGrocery}});
    PlayFab_MainLogin::m_LoggedIn = true;
    AwayTown away(prefs);
    away.start("11:00:00");
    EXPECT_EQ(away.town.gm->m_MoneyOffline->text, "+181");
    EXPECT_EQ(away.town.gm->m_PlayerMoney, 1181);
    // Pays the last payout again: 1181 + 181 = 1362 money and 6 + 6 = 12 goods.
    away.town.gm->f_LoadOfflineRewards();
    EXPECT_EQ(away.town.gm->m_PlayerMoney, 1362);
    EXPECT_EQ(away.goods(kFood), 12);
    EXPECT_FALSE(away.panel().active_self());
    EXPECT_EQ(prefs.get_string("PlayerMoney"), "1362");
}

TEST_F(OfflineIncome, APayoutIsDoubledOnceOnly) {
    saved_street(prefs, {{0, kFood}, {9, kGrocery}});
    PlayFab_MainLogin::m_LoggedIn = true;
    AwayTown away(prefs);
    away.start("11:00:00");
    away.town.gm->f_LoadOfflineRewards();
    // Repeats in the same frame and after a frame has passed must both do nothing; paying on each
    // call would reach 1181 + 3 × 181 = 1724.
    away.town.gm->f_LoadOfflineRewards();
    away.town.frames(1);
    away.town.gm->f_LoadOfflineRewards();
    EXPECT_EQ(away.town.gm->m_PlayerMoney, 1362);
    EXPECT_EQ(away.goods(kFood), 12);
    EXPECT_EQ(prefs.get_string("PlayerMoney"), "1362");
}

TEST_F(OfflineIncome, NothingAwayOpensThePanelWithNothing) {
    saved_street(prefs, {{0, kFood}});
    PlayFab_MainLogin::m_LoggedIn = true;
    AwayTown away(prefs);
    // The answer equals the stored exit, so the time away is 0 s. That still counts as measured,
    // and the panel opens without any goods rows.
    away.start("10:00:00");
    EXPECT_TRUE(away.panel().active_self());
    EXPECT_EQ(away.town.gm->m_MoneyOffline->text, "+0");
    for (int k = 0; k < 6; ++k) {
        EXPECT_FALSE(away.row(k).active_self()) << k;
    }
}

TEST_F(OfflineIncome, TheMissionLabelCountsTheNewMissions) {
    AwayTown away(prefs);
    away.town.build();
    away.town.gm->f_MissionTextUpdate(3);
    EXPECT_EQ(away.town.gm->m_MissionOffline->text, "3 New Missions !");
}

TEST_F(OfflineIncome, ThePaymentWaitsForTheLoginAndTheTimeInEitherOrder) {
    for (const bool login_first : {true, false}) {
        // The statics outlive each pass; without this reset the second pass would begin logged in
        // and could pay too early.
        fresh_process();
        MemoryPrefs store;
        saved_street(store, {{0, kFood}});
        AwayTown away(store);
        away.town.build();
        if (login_first) {
            PlayFab_MainLogin::m_LoggedIn = true;
        } else {
            away.http.answer_last("11:00:00");
        }
        // With one condition met nothing may be paid. These frames must also stay shorter than the
        // clock's m_RequestTimeout, because f_GetTime stops waiting then and would not read the
        // later answer.
        away.town.frames(30);
        EXPECT_FALSE(away.panel().active_self()) << login_first;
        EXPECT_EQ(away.town.gm->m_PlayerMoney, 1000) << login_first;
        if (login_first) {
            away.http.answer_last("11:00:00");
        } else {
            PlayFab_MainLogin::m_LoggedIn = true;
        }
        away.town.frames(2);
        EXPECT_TRUE(away.panel().active_self()) << login_first;
        EXPECT_EQ(away.town.gm->m_PlayerMoney, 1144) << login_first;
        away.town.frames(30);
        EXPECT_EQ(away.town.gm->m_PlayerMoney, 1144) << login_first;
    }
}

TEST_F(OfflineIncome, WithoutTheLoginOrTheTimeNothingIsPaid) {
    saved_street(prefs, {{0, kFood}});
    AwayTown away(prefs);
    away.start("11:00:00");
    away.town.frames(60);
    EXPECT_FALSE(away.panel().active_self());
    EXPECT_EQ(away.town.gm->m_PlayerMoney, 1000);

    fresh_process();
    PlayFab_MainLogin::m_LoggedIn = true;
    AwayTown silent(prefs);
    silent.town.build();
    silent.town.seconds(12);
    EXPECT_FALSE(silent.panel().active_self());
    EXPECT_EQ(silent.town.gm->m_PlayerMoney, 1000);
}

TEST_F(OfflineIncome, TheFirstPlayOpensTheTutorialAndPaysNothing) {
    saved_street(prefs, {{0, kFood}});
    PlayFab_MainLogin::m_LoggedIn = true;
    Manager_AccountManager::m_FirstTime = true;
    {
        AwayTown first(prefs);
        first.start("11:00:00");
        EXPECT_TRUE(first.town.gm->m_HowToPlay->active_self());
        EXPECT_FALSE(first.panel().active_self());
        EXPECT_EQ(first.town.gm->m_PlayerMoney, 1000);
        EXPECT_FALSE(Manager_AccountManager::m_FirstTime);
        // has_key tells a stored false from a key that was never written.
        EXPECT_TRUE(prefs.has_key("FirstTimePlaying"));
        EXPECT_FALSE(get_bool(prefs, "FirstTimePlaying"));
        first.town.frames(60);
        EXPECT_FALSE(first.panel().active_self());
        first.town.engine.send_quit();
    }
    // The next start is a returning player's.
    fresh_process();
    PlayFab_MainLogin::m_LoggedIn = true;
    // Puts the exit back to 10:00 over anything the first town saved, so the answer of 11:00 again
    // means one hour.
    store_exit(prefs, 10);
    AwayTown next(prefs);
    next.start("11:00:00");
    EXPECT_TRUE(next.panel().active_self());
    EXPECT_FALSE(next.town.gm->m_HowToPlay->active_self());
    EXPECT_EQ(next.town.gm->m_PlayerMoney, 1144);
}

// Loading the town again in the same process pays only for the time since the last save of
// the clock, not for the absence already paid.
TEST_F(OfflineIncome, ASecondLoadOfTheTownPaysOnlyTheTimeSinceTheLastSave) {
    saved_street(prefs, {{0, kFood}});
    store_exit(prefs, 9, std::to_string(kTen - 3600));
    PlayFab_MainLogin::m_LoggedIn = true;
    AwayTown away(prefs);
    away.start("10:00:00:" + std::to_string(kTen));
    EXPECT_EQ(TS::m_OfflineSecond, 3600);
    EXPECT_EQ(away.town.gm->m_PlayerMoney, 1144);
    away.town.seconds(90);
    EXPECT_EQ(prefs.get_string("m_LogoutUnixTime"), std::to_string(kTen + 60));
    const double before = away.town.gm->m_PlayerMoney;
    const int goods_before = away.goods(kFood);

    away.town.build();
    away.town.frames(30);
    EXPECT_EQ(away.town.gm->m_PlayerMoney, before) << "paid again before the new answer";
    away.http.answer_last("10:01:30:" + std::to_string(kTen + 90));
    away.town.frames(2);
    EXPECT_EQ(TS::m_OfflineSecond, 30);
    EXPECT_TRUE(away.panel().active_self());
    // 3 shoppers × 20 / 50 = 1.2, cut to 1; goods 1 × 1 / 20 cut to 0.
    EXPECT_EQ(away.town.gm->m_PlayerMoney, before + 1);
    EXPECT_EQ(away.goods(kFood), goods_before);
}

// A crash right after the payment: the next start measures from the payment, not the old exit.
TEST_F(OfflineIncome, AKillRightAfterThePaymentPaysNothingASecondTime) {
    TempDir dir;
    const std::string data = dir.path().string();
    {
        std::string error;
        auto store = SqlitePrefs::open(data, error, [](std::string_view) {});
        ASSERT_TRUE(store) << error;
        saved_street(*store, {{0, kFood}});
        store_exit(*store, 10, std::to_string(kTen));
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        auto store = SqlitePrefs::open(data, error, [](std::string_view) {});
        PlayFab_MainLogin::m_LoggedIn = true;
        AwayTown away(*store);
        away.start("11:00:00:" + std::to_string(kTen + 3600));
        if (away.town.gm->m_PlayerMoney == 1144) {
            raise(SIGKILL);
        }
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    std::string error;
    auto store = SqlitePrefs::open(data, error, [](std::string_view) {});
    ASSERT_TRUE(store) << error;
    PlayFab_MainLogin::m_LoggedIn = true;
    AwayTown again(*store);
    again.start("11:00:00:" + std::to_string(kTen + 3600));
    EXPECT_EQ(TS::m_OfflineSecond, 0);
    EXPECT_EQ(again.town.gm->m_PlayerMoney, 1144);
    EXPECT_EQ(again.goods(kFood), 6);
}

}  // namespace
}  // namespace time_test
