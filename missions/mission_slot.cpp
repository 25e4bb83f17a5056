// A mission row: its order's display, the coverage check each frame, and the row's state.
#include <cmath>
#include <string>

#include "core/manager_gamemanager.h"
#include "core/number_format.h"
#include "missions/gameobject_missionslot.h"
#include "powerups/manager_powerups.h"

// f_TakeSlot switches a reused row on before f_ClearMission empties it, so the row can still hold
// its previous order here. The claim control stays hidden until update has tested the new one.
void GameObject_MissionSlot::on_enable() {
    m_ClaimReward->set_active(false);
}

void GameObject_MissionSlot::update() {
    // Flags are refreshed before f_CheckValidation reads them. m_Validation must be as long as
    // m_Requests, or the at() in f_CheckingAvailability throws.
    for (std::size_t p = 0; p < m_Missions.m_Requests.size(); ++p) {
        f_CheckingAvailability(static_cast<int>(p));
    }
    m_ClaimReward->set_active(f_CheckValidation());
    m_Reward->text = general_float(f_RewardToPay());
}

void GameObject_MissionSlot::f_CheckingAvailability(int p_Index) {
    const auto p = static_cast<std::size_t>(p_Index);
    // A kind with no inventory entry leaves its flag as it was.
    for (const c_ItemProduced& entry : Manager_GameManager::m_Instance->m_ItemProduced) {
        if (entry.m_Item == m_Missions.m_Requests.at(p)) {
            m_Missions.m_Validation.at(p) = entry.m_Amount >= m_Missions.m_AmountByList.at(p);
        }
    }
}

// An empty flag list counts as covered.
bool GameObject_MissionSlot::f_CheckValidation() const {
    for (bool covered : m_Missions.m_Validation) {
        if (!covered) {
            return false;
        }
    }
    return true;
}

// Reads the inventory itself, so f_ClaimReward and the badge count don't depend on flags from an
// earlier frame. Each request is tested alone, which relies on a kind appearing once: with 50 in
// stock, separate requests for 30 and 40 would both pass though the claim takes 70.
// merge_equal_kinds folds such draws into one.
bool GameObject_MissionSlot::f_RequestsCovered() const {
    const std::vector<c_ItemProduced>& inventory = Manager_GameManager::m_Instance->m_ItemProduced;
    for (std::size_t p = 0; p < m_Missions.m_Requests.size(); ++p) {
        bool covered = false;
        for (const c_ItemProduced& entry : inventory) {
            if (entry.m_Item == m_Missions.m_Requests[p]) {
                covered = entry.m_Amount >= m_Missions.m_AmountByList.at(p);
            }
        }
        // Unlike the flags, a kind the inventory doesn't list counts as not covered.
        if (!covered) {
            return false;
        }
    }
    return true;
}

// Worked in single precision, so the claim pays exactly the number the row shows.
float GameObject_MissionSlot::f_RewardToPay() const {
    const float multiplier = Manager_PowerUps::m_Instance->m_PowerMissionReward.m_Value;
    // The bonus is multiplied too, and rounding comes last: reward 250, bonus 20 and multiplier
    // 1.25 give 337.5, so 338 is paid.
    return std::ceil(multiplier *
                     static_cast<float>(m_Missions.m_Reward + m_Missions.m_RewardBonus));
}

// m_Validation keeps its old flags; callers resize it once the new requests are in.
void GameObject_MissionSlot::f_ClearMission() {
    m_Missions.m_MissionName.clear();
    m_Missions.m_Requests.clear();
    m_Missions.m_AmountByList.clear();
    m_Missions.m_Reward = 0;
    m_Missions.m_RewardBonus = 0;
}

void GameObject_MissionSlot::f_GetPortrait() {
    // The upper bound is exclusive, so the index stays inside the list, which must not be empty.
    m_Missions.m_PortraitIndex =
        engine().random().range(0, static_cast<int>(m_Missions.m_BuyerPortraits.size()));
    m_Missions.m_MissionRecepient->sprite =
        m_Missions.m_BuyerPortraits.at(static_cast<std::size_t>(m_Missions.m_PortraitIndex));
}

// Runs before f_ShowMission, which only switches icons on; otherwise a reused row would keep its
// last order's icons.
void GameObject_MissionSlot::f_DisableAllRequest() {
    for (engine::GameObject* request : m_ItemRequests) {
        request->set_active(false);
    }
}

void GameObject_MissionSlot::f_PlayAudioSource(engine::AudioSource* p_Source) {
    p_Source->play();
}

// After a copy: the row's pictures, labels and claim control are the copy's own.
void GameObject_MissionSlot::remap(const engine::CloneMap& map) {
    m_Missions.m_MissionRecepient = map.map(m_Missions.m_MissionRecepient);
    for (std::size_t k = 0; k < m_ItemRequests.size(); ++k) {
        m_ItemRequests[k] = map.map(m_ItemRequests[k]);
        m_ItemAmountsText[k] = map.map(m_ItemAmountsText[k]);
    }
    m_Reward = map.map(m_Reward);
    m_ClaimReward = map.map(m_ClaimReward);
}

// Only rows that show an order are listed; a claimed row waits, hidden, to be reused.
std::string_view GameObject_MissionSlot::state_name() const {
    return game_object().active_self() ? "GameObject_MissionSlot" : "";
}

void GameObject_MissionSlot::write_state(engine::StateWriter& out) const {
    out.field("m_MissionName", m_Missions.m_MissionName);
    out.field("m_PortraitIndex", m_Missions.m_PortraitIndex);
    out.begin_list("m_Requests");
    for (e_ItemToProduce item : m_Missions.m_Requests) {
        out.field("", item_name(item));
    }
    out.end_list();
    out.begin_list("m_AmountByList");
    for (int amount : m_Missions.m_AmountByList) {
        out.field("", amount);
    }
    out.end_list();
    // The base reward, before bonus and multiplier, so it can differ from the row's label.
    out.field("m_Reward", m_Missions.m_Reward);
    out.field("m_RewardBonus", m_Missions.m_RewardBonus);
    out.begin_list("m_Validation");
    for (bool covered : m_Missions.m_Validation) {
        out.field("", covered);
    }
    out.end_list();
}
