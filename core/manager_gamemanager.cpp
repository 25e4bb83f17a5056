// The game manager's creation, frame, interface refresh, selection operations and state.
#include "core/manager_gamemanager.h"

#include <cmath>

#include "core/number_format.h"
#include "core/power_up_effects.h"
#include "core/shop_kinds.h"
#include "core/town_lot.h"
#include "core/town_part.h"

// Holds the town's shared state and shows it: the lot registry, the money, the goods and the
// player's current selection. Creation publishes the instance and sizes the registry's lists;
// after that, each frame copies the current numbers into the labels and buttons that are set. The
// selection moves between numbered states through f_StateStatus, and write_state lists the state
// in a fixed order.
Manager_GameManager* Manager_GameManager::m_Instance = nullptr;

Manager_GameManager::Manager_GameManager() = default;

// Creation: the registry gets one empty entry per lot, in child order, before the saved town
// is restored over it.
void Manager_GameManager::awake() {
    m_Instance = this;
    f_FindSubsystems();
    for (std::size_t i = 0; i < m_LotsContainer->child_count(); ++i) {
        m_LotName.push_back("Lot");
        m_LotLevels.push_back(0);
        m_LotsList.push_back(m_LotsContainer->child(i)->get<TownLot>());
        m_LotItems.push_back(e_ItemToProduce::None);
    }
    f_LoadLotData();
}

// The managers above the core awake before or after this one, as the scene orders them; by now
// every component of the scene exists, whichever has already awoken.
void Manager_GameManager::f_FindSubsystems() {
    for (engine::Component* component : game_object().scene().components_in_order()) {
        if (auto* part = dynamic_cast<TownPart*>(component)) {
            m_TownParts.push_back(part);
        }
        if (auto* effects = dynamic_cast<const PowerUpEffects*>(component)) {
            m_PowerUpEffects = effects;
        }
        if (auto* kinds = dynamic_cast<const ShopKinds*>(component)) {
            m_ShopKinds = kinds;
        }
    }
}

// Every frame: the offline check first, then the speed-up countdown, so the label shows this
// frame's remaining time.
void Manager_GameManager::update() {
    f_OfflineLoad();
    f_SpeedingUp();
    f_UserInterface();
}

// When the town scene unloads.
void Manager_GameManager::on_destroy() {
    // The pointer is cleared only while it still names this object, so a manager that has since
    // taken its place stays reachable.
    if (m_Instance == this) {
        m_Instance = nullptr;
    }
}

void Manager_GameManager::f_UserInterface() {
    if (m_MoneyText) {
        m_MoneyText->text = format_0(m_PlayerMoney);
    }
    for (c_ItemProduced& entry : m_ItemProduced) {
        if (entry.m_AmountText) {
            entry.m_AmountText->text = format_0(entry.m_Amount);
        }
        if (entry.m_ItemInList) {
            entry.m_ItemInList->set_active(entry.m_Amount >= 1);
        }
    }
    for (std::size_t k = 0; k < 3; ++k) {
        c_LotPrices& record = m_LotPrices.at(k);
        if (record.m_PriceText) {
            record.m_PriceText->text = format_0(record.m_LotPrice);
        }
        if (record.m_LotLevel) {
            record.m_LotLevel->text =
                "Lv." + format_0(m_PowerUpEffects->f_LevelUpValue(static_cast<int>(k)));
        }
        if (record.m_ShopButton) {
            record.m_ShopButton->interactable = record.m_LotPrice <= m_PlayerMoney;
        }
    }
    if (m_DemolitionBanner) {
        m_DemolitionBanner->set_active(m_SelectingState == 5);
    }
    if (m_SpeedUpDuration) {
        if (m_CurrentSpeedUpMinute == 0 && m_CurrentSpeedUpSecond == 0) {
            m_SpeedUpDuration->text = "";
        } else {
            m_SpeedUpDuration->text =
                format_00(m_CurrentSpeedUpMinute) + ":" + format_00(m_CurrentSpeedUpSecond);
        }
    }
}

// Replaces all five selection fields in one call, so nothing of the previous selection lingers
// beside the new one.
void Manager_GameManager::f_StateStatus(int p_Index, int p_Level, int p_State,
                                        std::string p_LotName, bool p_MaxLevel) {
    m_LotSelectedIndex = p_Index;
    m_LotSelectedLevel = p_Level;
    m_SelectingState = p_State;
    m_SelectedLotName = std::move(p_LotName);
    m_MaxLevel = p_MaxLevel;
}

// A toggle between states 0 and 5; in any other state the call does nothing. Entering changes the
// state alone, while leaving resets the whole selection.
void Manager_GameManager::f_BuldozeState() {
    if (m_SelectingState == 0) {
        m_SelectingState = 5;
    } else if (m_SelectingState == 5) {
        f_StateStatus(0, 0, 0, "None", false);
    }
}

// Acts only in state 1, so calling it during state 5 leaves that state in place.
void Manager_GameManager::f_RemoveSelected() {
    if (m_SelectingState == 1) {
        f_StateStatus(0, 0, 0, "None", false);
    }
}

// A tester's shortcut; the raise reaches the store with the next money save.
void Manager_GameManager::Cheat_AddMoney() {
    f_AddMoney(1000000, "the cheat");
}

// A money that is not finite could not be saved as a number, and the next start would reset it
// to the starting money: refusing the one payment keeps the fortune.
bool Manager_GameManager::f_AddMoney(double p_Change, std::string_view p_What) {
    if (std::isfinite(m_PlayerMoney + p_Change)) {
        m_PlayerMoney += p_Change;
        return true;
    }
    engine().log().error("PlayerMoney: " + std::string(p_What) + " of " + general_double(p_Change) +
                         " would leave the money beyond any number; " +
                         "refused, the money stays " + format_0(m_PlayerMoney));
    return false;
}

void Manager_GameManager::write_state(engine::StateWriter& out) const {
    out.begin_list("m_LotName");
    for (const std::string& name : m_LotName) {
        out.field("", name);
    }
    out.end_list();
    out.begin_list("m_LotLevels");
    for (int level : m_LotLevels) {
        out.field("", level);
    }
    out.end_list();
    out.begin_list("m_LotItems");
    for (e_ItemToProduce item : m_LotItems) {
        out.field("", item_name(item));
    }
    out.end_list();
    out.begin_list("m_LotPrices");
    for (const c_LotPrices& record : m_LotPrices) {
        out.begin_object("");
        out.field("m_Bought", record.m_Bought);
        out.field("m_BaseLotPrice", record.m_BaseLotPrice);
        out.field("m_LotPriceGrowth", record.m_LotPriceGrowth);
        out.field("m_LatePrice", record.m_LatePrice);
        out.field("m_LateGrowth", record.m_LateGrowth);
        out.field("m_LotPrice", record.m_LotPrice);
        out.end_object();
    }
    out.end_list();
    out.field("m_LotSelectedIndex", m_LotSelectedIndex);
    out.field("m_LotSelectedLevel", m_LotSelectedLevel);
    out.field("m_SelectingState", m_SelectingState);
    out.field("m_SelectedLotName", m_SelectedLotName);
    out.field("m_MaxLevel", m_MaxLevel);
    out.field("m_PlayerMoney", m_PlayerMoney);
    out.begin_list("m_ItemProduced");
    for (const c_ItemProduced& entry : m_ItemProduced) {
        out.begin_object("");
        out.field("m_Item", item_name(entry.m_Item));
        out.field("m_Amount", entry.m_Amount);
        out.end_object();
    }
    out.end_list();
    out.field("m_OfflineIncome", m_OfflineIncome);
    out.field("m_SpeedValue", m_SpeedValue);
    out.field("m_MaxSpeedUpMinute", m_MaxSpeedUpMinute);
    out.field("m_MaxSpeedUpSecond", m_MaxSpeedUpSecond);
    out.field("m_CurrentSpeedUpMinute", m_CurrentSpeedUpMinute);
    out.field("m_CurrentSpeedUpSecond", m_CurrentSpeedUpSecond);
}
