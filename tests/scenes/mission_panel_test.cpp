// The real town's missions panel: its named objects, opening and closing, the badge, and an
// order claimed through its own row's control.
#include <gtest/gtest.h>

#include <string>

#include "core/manager_gamemanager.h"
#include "missions/gameobject_missionslot.h"
#include "missions/manager_mission.h"
#include "scenes/town_data.h"
#include "scenes/town_scene.h"
#include "services/memory_prefs.h"

namespace {

// Builds the town from the shipped data with preferences held in memory. The engine is given a
// pointer to prefs, so prefs is declared before engine: members are destroyed in reverse order,
// and the engine goes first.
class RealTown {
  public:
    RealTown() {
        std::string error;
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is recorded and construction goes on.
        EXPECT_TRUE(load_town_data(SHOPSTREET_SOURCE_DIR "/data", data, error)) << error;
        engine.services().prefs = &prefs;
        register_town_scene(engine, data, {});
        engine.load_scene_now("town");
    }
    engine::GameObject* find(const char* name) const { return engine.scene()->find(name); }
    bool tap(engine::GameObject* o) {
        // tap_refusal gives a null pointer when the object can be tapped. The handler then runs
        // inside this call, so its direct effects show before the next step.
        if (o == nullptr || engine::tap_refusal(*o) != nullptr) {
            return false;
        }
        o->get<engine::Button>()->on_click.invoke();
        return true;
    }
    bool tap(const char* name) { return tap(find(name)); }

    TownData data;
    MemoryPrefs prefs;
    engine::Engine engine;
};

TEST(MissionPanel, OpensAndClosesWithItsNamedParts) {
    RealTown town;
    EXPECT_NE(town.find("MissionsButton"), nullptr);
    // Neither the panel nor the badge can be found at first: the panel has not been opened, and no
    // order can be claimed yet.
    EXPECT_EQ(town.find("MissionsPanel"), nullptr);
    EXPECT_EQ(town.find("MissionsBadge"), nullptr);
    ASSERT_TRUE(town.tap("MissionsButton"));
    for (const char* name :
         {"MissionsPanel", "MissionsClose", "Missions", "MissionUnlock", "MissionRegenText"}) {
        EXPECT_NE(town.find(name), nullptr) << name;
    }
    // The first row waits, hidden, in the list for the first order.
    engine::GameObject* list = town.find("Missions");
    // Two children at least: the hidden row and the MissionUnlock placeholder. The assertion also
    // guards the child(0) calls below.
    ASSERT_GE(list->child_count(), 2u);
    EXPECT_EQ(list->child(0)->name(), "MissionSlot");
    EXPECT_FALSE(list->child(0)->active_self());
    for (const char* part :
         {"Portrait", "Request0", "Request5", "Request3/Amount3", "Reward", "Claim"}) {
        EXPECT_NE(list->child(0)->find_child(part), nullptr) << part;
    }
    // The first frame still shows the full 180 seconds. The second has taken off a sixtieth, and
    // 179.98 shown in whole seconds, rounded down, reads 02:59.
    town.engine.step(1 / 60.f);
    EXPECT_EQ(town.find("MissionRegenText")->get<engine::Text>()->text, "Next Mission In : 03:00");
    town.engine.step(1 / 60.f);
    EXPECT_EQ(town.find("MissionRegenText")->get<engine::Text>()->text, "Next Mission In : 02:59");
    ASSERT_TRUE(town.tap("MissionsClose"));
    EXPECT_EQ(town.find("MissionsPanel"), nullptr);
}

TEST(MissionPanel, TheBadgeCountsClaimableOrdersAndTheRowsClaimThem) {
    RealTown town;
    town.engine.step(1 / 60.f);
    // The instances belong to the loaded scene, so they are read after RealTown has been built.
    Manager_Mission& m = *Manager_Mission::m_Instace;
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    m.f_GenerateMission();
    m.f_GenerateMission();
    // Stocking each kind of goods makes both orders claimable whatever they happen to ask for.
    for (c_ItemProduced& entry : gm.m_ItemProduced) {
        entry.m_Amount = 1000;
    }
    // The badge is looked up after a frame has run with the new stock, as its count follows the
    // orders frame by frame.
    town.engine.step(1 / 60.f);
    ASSERT_NE(town.find("MissionsBadge"), nullptr);
    EXPECT_EQ(town.find("MissionsBadgeCount")->get<engine::Text>()->text, "2");

    ASSERT_TRUE(town.tap("MissionsButton"));
    town.engine.step(1 / 60.f);
    ASSERT_NE(town.find("MissionSlot"), nullptr);
    // The hidden first row is reused for the first order and a clone of it serves the second, so
    // the plain name finds the row of m_MissionNames[0].
    EXPECT_EQ(town.find("MissionSlot")->get<GameObject_MissionSlot>()->m_Missions.m_MissionName,
              m.m_MissionNames[0]);
    EXPECT_NE(town.find("MissionSlot(Clone)"), nullptr);
    const double money = gm.m_PlayerMoney;
    // The control is looked up inside its row, since the cloned row has parts of the same names
    // and a search of the whole scene could claim the other order.
    ASSERT_TRUE(town.tap(town.find("MissionSlot")->find_child("Claim")));
    EXPECT_GT(gm.m_PlayerMoney, money);
    EXPECT_EQ(m.m_MissionNames.size(), 1u);
    // The claim removed the order at once, but the badge text is checked after another frame.
    town.engine.step(1 / 60.f);
    EXPECT_EQ(town.find("MissionsBadgeCount")->get<engine::Text>()->text, "1");
    // The placeholder stands after the last shown order.
    const engine::GameObject* list = town.find("Missions");
    EXPECT_EQ(list->child(list->child_count() - 1)->name(), "MissionUnlock");
}

}  // namespace
