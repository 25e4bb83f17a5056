// The power-up records: the manager's registration, restoring the records, and their saves.
#include "powerups/manager_powerups.h"

#include <string>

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

void read_record(const Prefs& prefs, const std::string& value_key, const std::string& bought_key,
                 c_BasePowerUps& record) {
    record.m_Value = prefs.get_float(value_key);
    record.m_Bought = prefs.get_int(bought_key);
    if (record.m_Bought >= record.m_MaxLevel) {
        record.m_Bought = record.m_MaxLevel;
    }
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
    read_record(engine().prefs(), p_Name + "Value", p_Name + "Bought", p_Array);
}

void Manager_PowerUps::f_LoadPowerUp(int p_Index, const std::string& p_Name,
                                     std::array<c_BasePowerUps, 3>& p_Array) {
    const std::string index = std::to_string(p_Index);
    read_record(engine().prefs(), p_Name + "Value" + index, p_Name + "Bought" + index,
                p_Array.at(p_Index));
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
