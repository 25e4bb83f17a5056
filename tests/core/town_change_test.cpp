// Every change that writes the town, cut short by the store at each of its writes in turn or by
// an exception: the town in play is the one a restart reads from the same store.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "app/state_json.h"
#include "online/playfab_mainlogin.h"
#include "tests/missions/mission_town.h"
#include "tests/support/throwing_prefs.h"
#include "time/manager_timestamp.h"

namespace town_change_test {
namespace {

using Json = nlohmann::json;
using Item = e_ItemToProduce;

// What the store keeps, as the state line shows it, with the orders on show and each lot's
// picture of its shop.
Json saved_view(MissionTown& t) {
    const Json state = Json::parse(scene_state_json(t.town.engine));
    const Json& gm = state.at("Manager_GameManager");
    Json view;
    for (const char* key :
         {"m_LotName", "m_LotLevels", "m_LotItems", "m_PlayerMoney", "m_ItemProduced"}) {
        view[key] = gm.at(key);
    }
    for (const Json& record : gm.at("m_LotPrices")) {
        view["prices"].push_back({record.at("m_Bought"), record.at("m_LotPrice")});
    }
    view["powerups"] = state.at("Manager_PowerUps");
    view["opened"] = state.at("Manager_Achievements");
    const Json& missions = state.at("Manager_Mission");
    for (const char* key : {"m_MissionLevel", "m_CurrentMissionTreshold", "m_MissionNames"}) {
        view[key] = missions.at(key);
    }
    for (const GameObject_MissionSlot* slot : t.shown()) {
        view["shown"].push_back(slot->m_Missions.m_MissionName);
    }
    for (const Json& lot : state.at("GameObject_PlayingLot")) {
        view["lots"].push_back({lot.at("m_LotName"), lot.at("m_CurrentLevel")});
    }
    return view;
}

// How the town a new start of the game finds in the store differs from `town`: nothing, as a
// list of the places that differ, so a failure names them.
Json restart_differs(Prefs& store, const Json& town) {
    MissionTown t(mini::MiniTownConfig{}, store);
    t.start();
    return Json::diff(town, saved_view(t));
}

// Saves everything the setting up changed, so the town before the change is the saved one.
void save_all(MissionTown& t) {
    t.town.gm->f_SaveLotData();
    t.town.powerups->f_SaveAllPowerUp();
    t.missions->f_SavingMissionsManager();
}

void shop(MissionTown& t, int lot, int kind, int level) {
    t.town.place(lot, kind, level);
    t.town.achievements->f_CheckOpen(mini::kBuildingNames[kind]);
}

// A saved shop of `kind` on lot 2, selected, and one of `partner` on lot 7, ready for the tap
// that joins them.
std::function<void(MissionTown&)> selected_beside(int kind, int level, int partner,
                                                  int partner_level) {
    return [=](MissionTown& t) {
        shop(t, 2, kind, level);
        shop(t, 7, partner, partner_level);
        save_all(t);
        t.town.frames(1);
        t.town.tap_lot(2);
    };
}

struct Change {
    const char* name;
    std::function<void(MissionTown&)> setup;
    std::function<void(MissionTown&)> change;
};

const std::vector<Change>& changes() {
    static const std::vector<Change> all{
        {"a purchase in a town never saved", [](MissionTown&) {},
         [](MissionTown& t) { t.town.gm->f_BuyShops(0); }},
        {"a purchase",
         [](MissionTown& t) {
             shop(t, 5, 1, 2);
             save_all(t);
         },
         [](MissionTown& t) { t.town.gm->f_BuyShops(2); }},
        {"a merge", selected_beside(1, 1, 1, 1), [](MissionTown& t) { t.town.tap_lot(7); }},
        {"a combination", selected_beside(0, 3, 1, 3), [](MissionTown& t) { t.town.tap_lot(7); }},
        {"a demolition",
         [](MissionTown& t) {
             shop(t, 4, 2, 2);
             save_all(t);
             t.town.gm->f_BuldozeState();
         },
         [](MissionTown& t) { t.town.tap_lot(4); }},
        {"a power-up in a store without records", [](MissionTown&) {},
         [](MissionTown& t) { t.town.powerups->f_BuyPowerProduce(); }},
        {"a level-up lifting shops",
         [](MissionTown& t) {
             shop(t, 3, 0, 1);
             shop(t, 9, 0, 1);
             save_all(t);
         },
         [](MissionTown& t) { t.town.powerups->f_BuyBuildingLevelUp(0); }},
        {"a claim",
         [](MissionTown& t) {
             t.missions->f_GenerateMission();
             auto& slot = *t.missions->t_MissionInstantiate->get<GameObject_MissionSlot>();
             t.set_order(slot, {Item::Food}, {30}, 150);
             t.goods(Item::Food) = 30;
             save_all(t);
         },
         [](MissionTown& t) { t.claim(*t.shown().at(0)); }},
        {"an offline payout",
         [](MissionTown& t) {
             shop(t, 0, 1, 1);
             shop(t, 6, 2, 2);
             save_all(t);
         },
         [](MissionTown& t) { t.town.gm->f_LoadOfflineIncome(); }},
        {"a doubled offline payout",
         [](MissionTown& t) {
             shop(t, 0, 1, 1);
             save_all(t);
             t.town.gm->f_LoadOfflineIncome();
         },
         [](MissionTown& t) { t.town.gm->f_LoadOfflineRewards(); }},
    };
    return all;
}

// Lots draw what the registry holds once a change is put back, before any frame mends them.
void expect_lots_follow_the_registry(const MissionTown& t) {
    for (std::size_t i = 0; i < t.town.lots.size(); ++i) {
        EXPECT_EQ(t.town.lots[i]->m_LotName, t.town.gm->m_LotName[i]) << i;
        EXPECT_EQ(t.town.lots[i]->m_CurrentLevel, t.town.gm->m_LotLevels[i]) << i;
    }
}

// The town as the saved view shows it just before a change and a frame after it.
struct Outcome {
    Json before;
    Json after;
};

class TownChangeTest : public MissionTest {
  protected:
    void SetUp() override {
        MissionTest::SetUp();
        // Paid for an hour away; no login, so a restart pays nothing by itself.
        PlayFab_MainLogin::m_LoggedIn = false;
        Manager_TimeStamp::m_OfflineSecond = 3600;
    }

    // Sets the town up on `store` and has `run` make the change, cut short as it chooses. The
    // town is gone before the outcome is read, with no exit save, as after a crash.
    static Outcome outcome(const Change& c, Prefs& store,
                           const std::function<void(MissionTown&)>& run) {
        Outcome o;
        MissionTown t(mini::MiniTownConfig{}, store);
        t.start();
        c.setup(t);
        t.town.frames(1);
        o.before = saved_view(t);
        run(t);
        t.town.frames(1);
        o.after = saved_view(t);
        return o;
    }

    // The writes the change makes when the store takes them all.
    static int writes_of(const Change& c) {
        MemoryPrefs store;
        int writes = 0;
        outcome(c, store, [&](MissionTown& t) {
            const int before = store.write_count();
            c.change(t);
            writes = store.write_count() - before;
        });
        return writes;
    }
};

TEST_F(TownChangeTest, AStoreFailingAtEachWriteLeavesTheTownARestartReads) {
    for (const Change& c : changes()) {
        const int writes = writes_of(c);
        ASSERT_GT(writes, 0) << c.name;
        for (int k = 0; k <= writes; ++k) {
            SCOPED_TRACE(std::string(c.name) + "; the store failed from write " +
                         std::to_string(k) + " of " + std::to_string(writes));
            MemoryPrefs store;
            const Outcome o = outcome(c, store, [&](MissionTown& t) {
                store.fail_after_writes(k);
                c.change(t);
                store.stop_failing();
                if (k < writes) {
                    expect_lots_follow_the_registry(t);
                }
            });
            // Only the change whose every write landed changed the town.
            EXPECT_EQ(o.after == o.before, k < writes);
            EXPECT_EQ(restart_differs(store, o.after), Json::array());
        }
    }
}

TEST_F(TownChangeTest, AChangeCutShortByAnExceptionLeavesTheTownARestartReads) {
    for (const Change& c : changes()) {
        const int writes = writes_of(c);
        for (int k = 0; k < writes; ++k) {
            SCOPED_TRACE(std::string(c.name) + "; thrown at write " + std::to_string(k) + " of " +
                         std::to_string(writes));
            MemoryPrefs store;
            ThrowingPrefs throwing(store);
            const Outcome o = outcome(c, throwing, [&](MissionTown& t) {
                throwing.throw_at_write(k);
                engine::LogCapture log(t.town.engine.log());
                // A tap's handler is stopped by the engine, which logs it; a call goes on up.
                try {
                    c.change(t);
                } catch (const std::runtime_error&) {
                }
                EXPECT_TRUE(throwing.thrown());
                expect_lots_follow_the_registry(t);
            });
            EXPECT_EQ(Json::diff(o.before, o.after), Json::array());
            EXPECT_EQ(restart_differs(store, o.after), Json::array());
        }
    }
}

// A payout the store refused was not made: its panel closes and no doubling is due, or the
// next start would pay the same absence once more on top.
TEST_F(TownChangeTest, APayoutTheStoreRefusedClosesItsPanelAndCannotBeDoubled) {
    MemoryPrefs store;
    MissionTown t(mini::MiniTownConfig{}, store);
    t.start();
    shop(t, 0, 1, 1);
    save_all(t);
    const double money = t.town.gm->m_PlayerMoney;
    t.town.gm->m_OfflineCanvas->set_active(true);
    store.fail_after_writes(0);
    t.town.gm->f_LoadOfflineIncome();
    store.stop_failing();
    EXPECT_FALSE(t.town.gm->m_OfflineCanvas->active_self());
    t.town.gm->f_LoadOfflineRewards();
    EXPECT_EQ(t.town.gm->m_PlayerMoney, money);
    EXPECT_EQ(store.get_string("PlayerMoney"), "1000");
}

}  // namespace
}  // namespace town_change_test
