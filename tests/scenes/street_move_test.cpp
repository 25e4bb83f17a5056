// Moving to a new street in the town built from the real data: what the move keeps and what it
// leaves, all of it or none of it saved, perks read back after a restart, an old save unchanged,
// and the orders' bonus.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/gameobject_perkslot.h"
#include "core/manager_gamemanager.h"
#include "core/manager_street.h"
#include "core/prefs_encoding.h"
#include "missions/gameobject_missionslot.h"
#include "missions/manager_mission.h"
#include "platform/engine.h"
#include "powerups/manager_powerups.h"
#include "scenes/town_data.h"
#include "scenes/town_scene.h"
#include "services/memory_prefs.h"
#include "shoppers/class_people.h"

namespace {

class StreetTown {
  public:
    StreetTown() {
        std::string error;
        EXPECT_TRUE(load_town_data(SHOPSTREET_SOURCE_DIR "/data", data, error)) << error;
        engine.services().prefs = &prefs;
        engine.random().seed(3);
        register_town_scene(engine, data, TownOptions{});
        engine.load_scene_now("town");
    }
    ~StreetTown() { engine.shutdown(); }

    // A restart: the town built again on the same store.
    void restart() { engine.load_scene_now("town"); }
    engine::GameObject* find(const std::string& name) const { return engine.scene()->find(name); }
    // Taps the one active object of that name, or the child `child` of it.
    bool tap(const std::string& name, const char* child = nullptr) {
        engine::GameObject* o = find(name);
        if (o != nullptr && child != nullptr) {
            o = o->find_child(child);
        }
        if (o == nullptr || engine::tap_refusal(*o) != nullptr) {
            return false;
        }
        o->get<engine::Button>()->click();
        return true;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.step(1 / 60.f);
        }
    }
    // The street panel's buttons, as the player presses them: open, move, confirm.
    bool move() {
        if (!tap("StreetButton")) {
            return false;
        }
        frames(1);
        if (!tap("MoveButton")) {
            return false;
        }
        frames(1);
        return tap("MoveYes");
    }

    Manager_GameManager& gm() const { return *Manager_GameManager::m_Instance; }
    Manager_Street& street() const { return *Manager_Street::m_Instance; }

    TownData data;
    MemoryPrefs prefs;
    engine::Engine engine;
};

// A street worth leaving: a mall on lot 5, bought shops, a power-up, an order, levelled
// shoppers, an achievement, and coins enough for reputation; then the town restarts onto it.
void grown_street(StreetTown& town) {
    Prefs& prefs = town.prefs;
    town.gm().m_PlayerMoney = 5e6;
    town.frames(1);
    ASSERT_TRUE(town.tap("ShopButton0"));
    town.frames(1);
    ASSERT_TRUE(town.tap("ShopButton1"));
    town.frames(1);
    ASSERT_TRUE(town.tap("PowerUpsButton"));
    town.frames(1);
    ASSERT_TRUE(town.tap("PowerUpSpawn", "Buy"));
    town.gm().f_SaveLotData();
    Manager_Mission::m_Instace->f_GenerateMission();
    prefs.set_string("LotName5", "Mall");
    prefs.set_int("LotLevel5", 2);
    prefs.set_string("LotItem5", "Jewelry");
    prefs.set_int("PeopleLevel0", 4);
    set_bool(prefs, "MallOpen", true);
    prefs.set_string("StreetCoinsEarned", "400000000");
    prefs.set_int("StreetReputation", 3);
    prefs.set_int("PerkLevel0", 1);
    prefs.set_int("StreetReputationSpent", 1);
    town.restart();
    ASSERT_EQ(town.gm().m_LotName[5], "Mall");
    ASSERT_TRUE(town.street().f_CanMove());
}

struct Kept {
    const char* what;
    std::function<bool(StreetTown&)> holds;
};

TEST(StreetMove, TheNewStreetStartsOverAndKeepsReputationPerksAndAchievements) {
    StreetTown town;
    grown_street(town);
    const int gain = town.street().f_MoveGain();
    ASSERT_GE(gain, 1);
    const std::string order = Manager_Mission::m_Instace->m_MissionNames.at(0);
    ASSERT_TRUE(town.move());
    town.frames(2);

    const double opening = town.data.economy.starting_money + town.data.street.perks[0].values[0];
    const Kept table[] = {
        {"the shops are gone",
         [](StreetTown& t) {
             for (const std::string& name : t.gm().m_LotName) {
                 if (name != "Lot") {
                     return false;
                 }
             }
             return true;
         }},
        {"the money is the opening money with the Head Start",
         [opening](StreetTown& t) { return t.gm().m_PlayerMoney == opening; }},
        {"the bought counts start over",
         [](StreetTown& t) {
             return t.gm().m_LotPrices[0].m_Bought == 0 && t.gm().m_LotPrices[1].m_Bought == 0;
         }},
        {"the power-ups start over",
         [](StreetTown&) { return Manager_PowerUps::m_Instance->m_PowerSpawn.m_Bought == 0; }},
        {"the old order is gone with its keys",
         [order](StreetTown& t) {
             return !t.prefs.has_key(order + "Reward") &&
                    Manager_Mission::m_Instace->m_MissionLevel == 1;
         }},
        {"the shoppers start at their first level",
         [](StreetTown& t) {
             return Class_People::m_Instance->m_PeopleList[0].m_CurrentLevel ==
                    t.data.people[0].starting_level;
         }},
        {"the reputation adds the move's gain",
         [gain](StreetTown& t) {
             return t.street().m_Reputation == 3 + gain &&
                    t.prefs.get_int("StreetReputation") == 3 + gain;
         }},
        {"the perks are kept", [](StreetTown& t) { return t.street().m_Perks[0].m_Level == 1; }},
        {"the move is counted and the new street has earned nothing",
         [](StreetTown& t) {
             return t.street().m_Moves == 1 && t.street().m_CoinsEarned == 0 &&
                    !t.prefs.has_key("StreetMovePending");
         }},
        {"the achievements are kept", [](StreetTown& t) { return get_bool(t.prefs, "MallOpen"); }},
    };
    for (const Kept& row : table) {
        EXPECT_TRUE(row.holds(town)) << row.what;
    }
}

TEST(StreetMove, TheConfirmationSaysWhatIsKeptAndWhatIsLeft) {
    StreetTown town;
    grown_street(town);
    ASSERT_TRUE(town.tap("StreetButton"));
    town.frames(1);
    ASSERT_TRUE(town.tap("MoveButton"));
    const std::string text = town.street().m_ConfirmText->text;
    EXPECT_NE(
        text.find("You keep: your reputation, 3 + " + std::to_string(town.street().f_MoveGain())),
        std::string::npos)
        << text;
    for (const char* left : {"every shop", "your coins", "power-ups", "open orders"}) {
        EXPECT_NE(text.find(left), std::string::npos) << left;
    }
    // Staying changes nothing.
    ASSERT_TRUE(town.tap("MoveNo"));
    town.frames(2);
    EXPECT_EQ(town.gm().m_LotName[5], "Mall");
    EXPECT_FALSE(town.prefs.has_key("StreetMovePending"));
}

// The store fails half way through the move's transaction: nothing of it lands, the old street
// plays on, and the next start makes the move whole.
TEST(StreetMove, AStoreFailingInTheMiddleSavesAllOfTheMoveOrNone) {
    StreetTown town;
    grown_street(town);
    const int gain = town.street().f_MoveGain();
    const std::string money = town.prefs.get_string("PlayerMoney");
    const int bought = town.prefs.get_int("LotBought0");
    ASSERT_TRUE(town.move());
    town.prefs.fail_after_writes(6);
    town.frames(2);
    town.prefs.stop_failing();
    EXPECT_EQ(town.prefs.get_string("LotName5"), "Mall");
    EXPECT_EQ(town.prefs.get_string("PlayerMoney"), money);
    EXPECT_EQ(town.prefs.get_int("LotBought0"), bought);
    EXPECT_EQ(town.prefs.get_int("StreetReputation"), 3);
    EXPECT_FALSE(town.prefs.has_key("StreetMoves"));
    EXPECT_TRUE(town.prefs.has_key("StreetMovePending"));
    EXPECT_EQ(town.gm().m_LotName[5], "Mall");

    town.restart();
    EXPECT_EQ(town.gm().m_LotName[5], "Lot");
    EXPECT_EQ(town.street().m_Reputation, 3 + gain);
    EXPECT_EQ(town.street().m_Moves, 1);
    EXPECT_FALSE(town.prefs.has_key("StreetMovePending"));
}

TEST(StreetMove, PerksBoughtAreReadBackAfterARestart) {
    StreetTown town;
    town.prefs.set_int("StreetReputation", 10);
    town.restart();
    ASSERT_TRUE(town.tap("StreetButton"));
    town.frames(1);
    ASSERT_TRUE(town.tap("PerkRow1", "Buy"));
    town.frames(1);
    ASSERT_TRUE(town.tap("PerkRow1", "Buy"));
    town.frames(1);
    ASSERT_TRUE(town.tap("PerkRow2", "Buy"));
    const int spent = town.data.street.perks[1].costs[0] + town.data.street.perks[1].costs[1] +
                      town.data.street.perks[2].costs[0];
    town.restart();
    EXPECT_EQ(town.street().m_Perks[0].m_Level, 0);
    EXPECT_EQ(town.street().m_Perks[1].m_Level, 2);
    EXPECT_EQ(town.street().m_Perks[2].m_Level, 1);
    EXPECT_EQ(town.street().f_Balance(), 10 - spent);
    EXPECT_EQ(Manager_Street::f_NightFactor(),
              town.data.street.perks[1].values[1] * (1 + 10 * town.data.street.income_per_point));
}

// Damaged values are each logged with the key, what was found and what is used.
TEST(StreetMove, DamagedStreetValuesAreLoggedAndReplaced) {
    StreetTown town;
    engine::LogCapture log(town.engine.log());
    town.prefs.set_int("StreetReputation", -4);
    town.prefs.set_int("PerkLevel2", 99);
    town.prefs.set_string("StreetCoinsEarned", "lots");
    town.restart();
    const int top = static_cast<int>(town.data.street.perks[2].costs.size());
    EXPECT_EQ(town.street().m_Perks[2].m_Level, top);
    EXPECT_EQ(town.street().m_CoinsEarned, 0);
    // The perk's level stands, so the reputation is raised to what it cost.
    EXPECT_GE(town.street().m_Reputation, town.street().m_ReputationSpent);
    for (const char* key : {"StreetReputation: found -4", "PerkLevel2: found 99",
                            "StreetCoinsEarned: found \"lots\""}) {
        EXPECT_TRUE(log.contains(key)) << key;
    }
}

// A town saved before streets existed has none of their keys: it loads as it was, and every
// rule of the street is a no-op on it.
TEST(StreetMove, ASaveFromBeforeStreetsLoadsUnchangedAndPlaysWithNoPerk) {
    StreetTown town;
    town.gm().m_PlayerMoney = 5e4;
    ASSERT_TRUE(town.tap("ShopButton0"));
    town.frames(120);
    town.gm().f_SaveLotData();
    for (const char* key : {"StreetCoinsEarned", "StreetCoinsBefore", "StreetReputation",
                            "StreetReputationSpent", "StreetMoves", "PerkLevel0"}) {
        town.prefs.delete_key(key);
    }
    const std::vector<std::string> lots = town.gm().m_LotName;
    const std::string money = town.prefs.get_string("PlayerMoney");
    engine::LogCapture log(town.engine.log());
    town.restart();
    EXPECT_EQ(town.gm().m_LotName, lots);
    EXPECT_EQ(town.prefs.get_string("PlayerMoney"), money);
    EXPECT_EQ(log.error_lines(), std::vector<std::string>{});
    EXPECT_EQ(town.street().m_Reputation, 0);
    for (const c_Perk& perk : town.street().m_Perks) {
        EXPECT_EQ(perk.m_Level, 0);
    }
    EXPECT_EQ(Manager_Street::f_WithIncomeBonus(1234), 1234);
    EXPECT_EQ(Manager_Street::f_NightFactor(), 1);
    EXPECT_EQ(Manager_Street::f_OrderBonus(), 0);
    EXPECT_FALSE(town.street().f_CanMove());
}

// An order made with the Regulars perk pays minutes of the street's income at that moment, so
// a street earning twice as much makes orders with twice the bonus; the bonus is saved with it.
TEST(StreetMove, TheOrderBonusIsMinutesOfTheIncomeWhenTheOrderIsMade) {
    StreetTown town;
    town.prefs.set_int("StreetReputation", 8);
    town.prefs.set_int("PerkLevel2", 3);
    town.prefs.set_int("StreetReputationSpent", 6);
    town.prefs.set_string("LotName0", "Mall");
    town.prefs.set_int("LotLevel0", 1);
    town.prefs.set_string("LotItem0", "Jewelry");
    town.restart();
    ASSERT_EQ(town.street().m_Perks[2].m_Level, 3);
    const BuildingLevelData& mall = town.data.buildings[5].levels[0];
    const double spawn = Manager_PowerUps::m_Instance->m_PowerSpawn.m_Value;
    const double one_mall = (mall.minimum_spend + mall.maximum_spend) / 2 * 60 /
                            (mall.spawn_time - spawn) * (1 + 8 * town.data.street.income_per_point);
    const double minutes = town.data.street.perks[2].values[2];
    EXPECT_NEAR(town.street().f_IncomePerMinute(), one_mall, 1e-6 * one_mall);
    EXPECT_EQ(Manager_Street::f_OrderBonus(), std::round(minutes * one_mall));

    Manager_Mission& missions = *Manager_Mission::m_Instace;
    missions.f_GenerateMission();
    const std::string first = missions.m_MissionNames.back();
    const double reward = std::stod(town.prefs.get_string(first + "Reward"));
    const double bonus = std::stod(town.prefs.get_string(first + "Bonus"));
    // The drawn reward of a level-1 order is 100 to 299 coins, and the bonus is kept beside it.
    EXPECT_GE(reward, 100);
    EXPECT_LT(reward, 300);
    EXPECT_EQ(bonus, std::round(minutes * one_mall));

    town.prefs.set_string("LotName1", "Mall");
    town.prefs.set_int("LotLevel1", 1);
    town.prefs.set_string("LotItem1", "Jewelry");
    town.restart();
    EXPECT_EQ(Manager_Street::f_OrderBonus(), std::round(minutes * 2 * one_mall));
    // The first order is restored with the bonus it was made with, though the reward and the
    // bonus together pass the most an order's own reward may be.
    Manager_Mission& again = *Manager_Mission::m_Instace;
    ASSERT_FALSE(again.m_MissionNames.empty());
    EXPECT_EQ(again.m_MissionNames.front(), first);
    EXPECT_GT(reward + bonus, again.f_MostReward());
    EXPECT_EQ(std::stod(town.prefs.get_string(first + "Reward")), reward);
    EXPECT_EQ(std::stod(town.prefs.get_string(first + "Bonus")), bonus);
}

}  // namespace
