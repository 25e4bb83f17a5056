// The power-up records: the manager's registration, restoring the records, and their saves.
#include "powerups/manager_powerups.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/number_format.h"
#include "core/saved_key.h"
#include "lots/class_buildings.h"
#include "platform/prefs.h"

Manager_PowerUps* Manager_PowerUps::m_Instance = nullptr;

namespace {

void write_record(engine::StateWriter& out, const c_BasePowerUps& record) {
    out.field("m_Bought", record.m_Bought);
    out.field("m_Price", record.m_Price);
    out.field("m_BasePrice", record.m_BasePrice);
    out.field("m_PriceGrowth", record.m_PriceGrowth);
    out.field("m_Value", record.m_Value);
    out.field("m_MaxLevel", record.m_MaxLevel);
    out.field("m_ValuePerLevel", record.m_ValuePerLevel);
}

void write_records(engine::StateWriter& out, std::string_view name,
                   const std::array<c_BasePowerUps, 3>& records) {
    out.begin_list(name);
    for (const c_BasePowerUps& record : records) {
        out.begin_object("");
        write_record(out, record);
        out.end_object();
    }
    out.end_list();
}

// Restores one record, checked against what buying could have made of its scene values: from
// the scene value, each level bought moves the value one step, up to the maximum level. A value
// past that end comes down to it; one that no purchase explains (below the start, not a number)
// takes the scene value. top_level, when given, also caps the value: it is the level new shops
// of the kind are placed at, and the levels still for sale must not lift shops beyond it.
void read_record(const Prefs& prefs, engine::Log& log, const std::string& value_key,
                 const std::string& bought_key, c_BasePowerUps& record,
                 std::optional<int> top_level = std::nullopt) {
    const c_BasePowerUps scene = record;
    const int bought = read_saved_int(prefs, log, bought_key, 0);
    if (bought < 0) {
        record.m_Bought = 0;
        log.error(bought_key + ": " + std::to_string(bought) + " is below 0; restored as 0");
    } else if (bought > record.m_MaxLevel) {
        record.m_Bought = record.m_MaxLevel;
        log.error(bought_key + ": " + std::to_string(bought) + " is above the maximum level " +
                  std::to_string(record.m_MaxLevel) + "; restored as " +
                  std::to_string(record.m_MaxLevel));
    } else {
        record.m_Bought = bought;
    }

    // An absent key reads 0, as it always has, and is checked like any stored value.
    const bool has_value = prefs.has_key(value_key);
    const float value = read_saved_float(prefs, log, value_key, 0);
    const double step = scene.m_ValuePerLevel;
    const double reach = static_cast<double>(scene.m_Value) + std::max(scene.m_MaxLevel, 0) * step;
    // Each purchase adds its step in single precision, so the sum may land a hair past the end;
    // a level is a level, though, with no hair to spare.
    const double slack =
        top_level ? 0 : 1e-4 * std::max({1.0, std::abs(reach), std::abs(double{scene.m_Value})});
    double lowest = std::min<double>(scene.m_Value, reach);
    double highest = std::max<double>(scene.m_Value, reach);
    if (top_level) {
        const int for_sale = std::max(record.m_MaxLevel - record.m_Bought, 0);
        lowest = std::max(lowest, 1.0);
        highest = std::min(highest, *top_level - for_sale * std::max(step, 0.0));
        highest = std::max(lowest, highest);
    }
    const std::string found = has_value ? general_float(value) : "missing";
    if (!std::isfinite(value) || value < lowest - slack) {
        record.m_Value = scene.m_Value;
        log.error(value_key + ": " + found + " is not between " + general_double(lowest) + " and " +
                  general_double(highest) + "; restored as " + general_float(scene.m_Value));
    } else if (value > highest + slack) {
        record.m_Value = static_cast<float>(highest);
        log.error(value_key + ": " + found + " is above the most it can hold, " +
                  general_double(highest) + "; restored as " + general_float(record.m_Value));
    } else {
        record.m_Value = value;
    }
}

// The top level of buyable shop kind i, which its level-up record must not place beyond.
std::optional<int> top_level_of(std::size_t i) {
    if (!Class_Buildings::m_Instance || i >= Class_Buildings::m_Instance->m_BuildingList.size()) {
        return std::nullopt;
    }
    const c_Building& kind = Class_Buildings::m_Instance->m_BuildingList[i];
    return std::min(kind.m_BuildingMaxLevel, static_cast<int>(kind.m_ByLevel.size()));
}

}  // namespace

void Manager_PowerUps::awake() {
    m_Instance = this;
    f_LoadAllPowerUp();
}

void Manager_PowerUps::on_destroy() {
    if (m_Instance == this) {
        m_Instance = nullptr;
    }
}

void Manager_PowerUps::f_LoadAllPowerUp() {
    if (!engine().prefs().has_key("PowerMissionRewardValue")) {
        f_SaveAllPowerUp();
        return;
    }
    f_LoadPowerUp("PowerMissionReward", m_PowerMissionReward);
    for (int i = 0; i < 3; ++i) {
        f_LoadPowerUp(i, "BuildingLevelUp", m_BuildingLevelUp);
        f_LoadPowerUp(i, "PowerDiscount", m_PowerDiscount);
    }
    f_LoadPowerUp("PowerProduce", m_PowerProduce);
    f_LoadPowerUp("PowerSpawn", m_PowerSpawn);
    f_LoadPowerUp("PowerOfflineIncome", m_PowerOfflineIncome);
    f_LoadPowerUp("PowerOfflineProduce", m_PowerOfflineProduce);
}

void Manager_PowerUps::f_LoadPowerUp(const std::string& p_Name, c_BasePowerUps& p_Array) {
    read_record(engine().prefs(), engine().log(), p_Name + "Value", p_Name + "Bought", p_Array);
}

void Manager_PowerUps::f_LoadPowerUp(int p_Index, const std::string& p_Name,
                                     std::array<c_BasePowerUps, 3>& p_Array) {
    const std::string index = std::to_string(p_Index);
    const auto i = static_cast<std::size_t>(p_Index);
    read_record(engine().prefs(), engine().log(), p_Name + "Value" + index,
                p_Name + "Bought" + index, p_Array.at(i),
                &p_Array == &m_BuildingLevelUp ? top_level_of(i) : std::nullopt);
}

void Manager_PowerUps::f_SavePowerUp(const std::string& p_Name, const c_BasePowerUps& p_Array) {
    Prefs& prefs = engine().prefs();
    prefs.set_float(p_Name + "Value", p_Array.m_Value);
    prefs.set_int(p_Name + "Bought", p_Array.m_Bought);
}

void Manager_PowerUps::f_SavePowerUp(int p_Index, const std::string& p_Name,
                                     const std::array<c_BasePowerUps, 3>& p_Array) {
    Prefs& prefs = engine().prefs();
    const std::string index = std::to_string(p_Index);
    prefs.set_float(p_Name + "Value" + index, p_Array.at(p_Index).m_Value);
    prefs.set_int(p_Name + "Bought" + index, p_Array.at(p_Index).m_Bought);
}

void Manager_PowerUps::f_SaveAllPowerUp() {
    // The first key written marks the records as saved, so the first save lands whole or not at
    // all: half a save would restore the missing records as 0.
    Prefs::Transaction together(engine().prefs());
    f_SavePowerMission();
    f_SaveDiscount();
    f_SaveProduce();
    f_SaveSpawn();
    f_SaveOfflineIncome();
    f_SaveOfflineProduce();
    f_SaveBuildingLevelUp();
}

void Manager_PowerUps::f_SavePowerMission() {
    f_SavePowerUp("PowerMissionReward", m_PowerMissionReward);
}

void Manager_PowerUps::f_SaveDiscount() {
    for (int i = 0; i < 3; ++i) {
        f_SavePowerUp(i, "PowerDiscount", m_PowerDiscount);
    }
}

void Manager_PowerUps::f_SaveProduce() {
    f_SavePowerUp("PowerProduce", m_PowerProduce);
}

void Manager_PowerUps::f_SaveSpawn() {
    f_SavePowerUp("PowerSpawn", m_PowerSpawn);
}

void Manager_PowerUps::f_SaveOfflineIncome() {
    f_SavePowerUp("PowerOfflineIncome", m_PowerOfflineIncome);
}

void Manager_PowerUps::f_SaveOfflineProduce() {
    f_SavePowerUp("PowerOfflineProduce", m_PowerOfflineProduce);
}

void Manager_PowerUps::f_SaveBuildingLevelUp() {
    for (int i = 0; i < 3; ++i) {
        f_SavePowerUp(i, "BuildingLevelUp", m_BuildingLevelUp);
    }
}

void Manager_PowerUps::write_state(engine::StateWriter& out) const {
    out.begin_object("m_PowerMissionReward");
    write_record(out, m_PowerMissionReward);
    out.end_object();
    write_records(out, "m_BuildingLevelUp", m_BuildingLevelUp);
    write_records(out, "m_PowerDiscount", m_PowerDiscount);
    const std::pair<const char*, const c_BasePowerUps*> singles[] = {
        {"m_PowerProduce", &m_PowerProduce},
        {"m_PowerSpawn", &m_PowerSpawn},
        {"m_PowerOfflineIncome", &m_PowerOfflineIncome},
        {"m_PowerOfflineProduce", &m_PowerOfflineProduce},
    };
    for (const auto& [name, record] : singles) {
        out.begin_object(name);
        write_record(out, *record);
        out.end_object();
    }
}
