// The power-up records as a part of the town: held and put back whole by a change that may fail,
// and read by the rest of the town as the power-ups' effects.
#include <vector>

#include "powerups/manager_powerups.h"

std::array<c_BasePowerUps*, 11> Manager_PowerUps::f_Records() {
    return {&m_PowerMissionReward, &m_BuildingLevelUp[0], &m_BuildingLevelUp[1],
            &m_BuildingLevelUp[2], &m_PowerDiscount[0],   &m_PowerDiscount[1],
            &m_PowerDiscount[2],   &m_PowerProduce,       &m_PowerSpawn,
            &m_PowerOfflineIncome, &m_PowerOfflineProduce};
}

std::unique_ptr<TownPart::Held> Manager_PowerUps::f_Hold() {
    std::vector<c_BasePowerUps> records;
    for (const c_BasePowerUps* record : f_Records()) {
        records.push_back(*record);
    }
    const auto put_back = [](Manager_PowerUps& p_PowerUps,
                             const std::vector<c_BasePowerUps>& p_Records) {
        const std::array<c_BasePowerUps*, 11> now = p_PowerUps.f_Records();
        for (std::size_t k = 0; k < now.size() && k < p_Records.size(); ++k) {
            *now[k] = p_Records[k];
        }
    };
    return std::make_unique<HeldState<Manager_PowerUps, std::vector<c_BasePowerUps>>>(
        *this, std::move(records), put_back);
}

float Manager_PowerUps::f_LevelUpValue(int p_Kind) const {
    return m_BuildingLevelUp.at(static_cast<std::size_t>(p_Kind)).m_Value;
}

float Manager_PowerUps::f_DiscountValue(int p_Kind) const {
    return m_PowerDiscount.at(static_cast<std::size_t>(p_Kind)).m_Value;
}
