// The test town with the missions panel built by the scene's own code, and shortcuts to its rows.
#pragma once

#include <string>
#include <vector>

#include "missions/gameobject_missionslot.h"
#include "missions/manager_mission.h"
#include "scenes/mission_panel.h"
#include "tests/support/mini_town.h"
#include "time/manager_timestamp.h"

class MissionTown {
  public:
    explicit MissionTown(mini::MiniTownConfig config = {}) : town(std::move(config)) { wire(); }
    MissionTown(mini::MiniTownConfig config, Prefs& prefs) : town(std::move(config), prefs) {
        wire();
    }

    mini::MiniTown town;
    Manager_Mission* missions = nullptr;
    engine::Button* opener = nullptr;
    engine::GameObject* panel = nullptr;

    void build() { town.build(); }
    // Builds and runs the first frame, in which the saved orders are put back into their rows.
    void start() {
        town.build();
        town.frames(1);
    }
    Prefs& prefs() { return town.prefs; }

    // Rows that show an order, in child order.
    std::vector<GameObject_MissionSlot*> shown() const {
        std::vector<GameObject_MissionSlot*> out;
        for (std::size_t i = 0; i < missions->m_MissionContainer->child_count(); ++i) {
            engine::GameObject& child = *missions->m_MissionContainer->child(i);
            auto* slot = child.get<GameObject_MissionSlot>();
            if (slot && child.active_self()) {
                out.push_back(slot);
            }
        }
        return out;
    }

    int& goods(e_ItemToProduce item) {
        return town.gm->m_ItemProduced.at(static_cast<std::size_t>(item)).m_Amount;
    }

    // Gives a row this order directly, as a restore would, and saves it.
    void set_order(GameObject_MissionSlot& slot, std::vector<e_ItemToProduce> requests,
                   std::vector<int> amounts, double reward) {
        slot.m_Missions.m_Requests = std::move(requests);
        slot.m_Missions.m_AmountByList = std::move(amounts);
        slot.m_Missions.m_Reward = reward;
        slot.m_Missions.m_Validation.assign(slot.m_Missions.m_Requests.size(), false);
        slot.f_SaveMissionData();
    }

    bool claim(GameObject_MissionSlot& slot) { return town.tap(*slot.m_ClaimReward); }

  private:
    void wire() {
        town.on_build = [this](mini::MiniTown& t) {
            engine::Scene& scene = t.canvas->scene();
            missions = &make_mission_manager(scene, t.config.missions);
            engine::GameObject& button = t.canvas->create_child("MissionsButton");
            button.add<engine::Image>();
            opener = &button.add<engine::Button>();
            make_mission_panel(scene, *t.canvas, *missions, t.config.missions, *opener);
            panel = t.canvas->find_child("MissionsPanel");
            panel->set_active(true);
        };
    }
};

// Starts every test with the clock of a fresh process.
class MissionTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_process(); }
    void TearDown() override { reset_process(); }
    static void reset_process() {
        Manager_TimeStamp::m_TimeCounting = false;
        Manager_TimeStamp::m_OfflineSecond = 0;
        Manager_Mission::m_OfflineMissionsGiven = false;
    }
};
