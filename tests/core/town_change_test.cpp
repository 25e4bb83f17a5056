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
        {"a merge",
         [](MissionTown& t) {
             shop(t, 2, 1, 1);
             shop(t, 7, 1, 1);
             save_all(t);
             t.town.frames(1);
             t.town.tap_lot(2);
         },
         [](MissionTown& t) { t.town.tap_lot(7); }},
        {"a combination",
         [](MissionTown& t) {
             shop(t, 2, 0, 3);
             shop(t, 7, 1, 3);
             save_all(t);
             t.town.frames(1);
             t.town.tap_lot(2);
         },
         [](MissionTown& t) { t.town.tap_lot(7); }},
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

class TownChangeTest : public MissionTest {
  protected:
    void SetUp() override {
        MissionTest::SetUp();
        // Paid for an hour away; no login, so a restart pays nothing by itself.
        PlayFab_MainLogin::m_LoggedIn = false;
        Manager_TimeStamp::m_OfflineSecond = 3600;
    }

    // The writes the change makes when the store takes them all.
    static int writes_of(const Change& c) {
        MemoryPrefs store;
        MissionTown t(mini::MiniTownConfig{}, store);
        t.start();
        c.setup(t);
        t.town.frames(1);
        const int before = store.write_count();
        c.change(t);
        return store.write_count() - before;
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
            Json before;
            Json after;
            {
                MissionTown t(mini::MiniTownConfig{}, store);
                t.start();
                c.setup(t);
                t.town.frames(1);
                before = saved_view(t);
                store.fail_after_writes(k);
                c.change(t);
                store.stop_failing();
                if (k < writes) {
                    expect_lots_follow_the_registry(t);
                }
                t.town.frames(1);
                after = saved_view(t);
            }
            // Only the change whose every write landed changed the town.
            EXPECT_EQ(after == before, k < writes);
            EXPECT_EQ(restart_differs(store, after), Json::array());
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
            Json before;
            Json after;
            {
                MissionTown t(mini::MiniTownConfig{}, throwing);
                t.start();
                c.setup(t);
                t.town.frames(1);
                before = saved_view(t);
                throwing.throw_at_write(k);
                engine::LogCapture log(t.town.engine.log());
                // A tap's handler is stopped by the engine, which logs it; a call goes on up.
                try {
                    c.change(t);
                } catch (const std::runtime_error&) {
                }
                ASSERT_TRUE(throwing.thrown());
                expect_lots_follow_the_registry(t);
                t.town.frames(1);
                after = saved_view(t);
            }
            EXPECT_EQ(Json::diff(before, after), Json::array());
            EXPECT_EQ(restart_differs(store, after), Json::array());
        }
    }
}

}  // namespace
}  // namespace town_change_test
