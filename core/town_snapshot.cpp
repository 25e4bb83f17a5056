// Taking the town's saved state from the managers and lots, comparing it, and putting it back.
#include "core/town_snapshot.h"

#include <cstddef>

#include "core/manager_achievements.h"
#include "core/manager_street.h"
#include "lots/gameobject_playinglot.h"
#include "missions/manager_mission.h"

namespace {

// The power-up records in one fixed order, so a snapshot can hold them as a list.
std::array<c_BasePowerUps*, 11> records(Manager_PowerUps& p_PowerUps) {
    return {&p_PowerUps.m_PowerMissionReward, &p_PowerUps.m_BuildingLevelUp[0],
            &p_PowerUps.m_BuildingLevelUp[1], &p_PowerUps.m_BuildingLevelUp[2],
            &p_PowerUps.m_PowerDiscount[0],   &p_PowerUps.m_PowerDiscount[1],
            &p_PowerUps.m_PowerDiscount[2],   &p_PowerUps.m_PowerProduce,
            &p_PowerUps.m_PowerSpawn,         &p_PowerUps.m_PowerOfflineIncome,
            &p_PowerUps.m_PowerOfflineProduce};
}

}  // namespace

TownSnapshot TownSnapshot::of_town() {
    TownSnapshot town;
    if (const Manager_GameManager* gm = Manager_GameManager::m_Instance) {
        town.lot_names = gm->m_LotName;
        town.lot_levels = gm->m_LotLevels;
        town.lot_items = gm->m_LotItems;
        town.lot_prices = gm->m_LotPrices;
        town.money = gm->m_PlayerMoney;
        for (const c_ItemProduced& item : gm->m_ItemProduced) {
            town.goods.push_back(item.m_Amount);
        }
        town.speed_up_minute = gm->m_CurrentSpeedUpMinute;
        town.speed_up_second = gm->m_CurrentSpeedUpSecond;
        for (const GameObject_PlayingLot* lot : gm->m_LotsList) {
            town.lots.push_back(LotSnapshot::of(*lot));
        }
        town.selected_index = gm->m_LotSelectedIndex;
        town.selected_level = gm->m_LotSelectedLevel;
        town.selecting_state = gm->m_SelectingState;
        town.selected_name = gm->m_SelectedLotName;
        town.max_level = gm->m_MaxLevel;
    }
    if (Manager_Achievements* achievements = Manager_Achievements::m_Instance) {
        town.opened = achievements->f_Opened();
    }
    if (Manager_PowerUps* powerups = Manager_PowerUps::m_Instance) {
        for (const c_BasePowerUps* record : records(*powerups)) {
            town.powerups.push_back(*record);
        }
    }
    if (const Manager_Mission* missions = Manager_Mission::m_Instace) {
        town.mission_level = missions->m_MissionLevel;
        town.mission_threshold = missions->m_CurrentMissionTreshold;
        town.mission_slots = missions->m_MissionSlots;
        town.mission_names = missions->m_MissionNames;
    }
    if (const Manager_Street* street = Manager_Street::m_Instance) {
        town.reputation = street->m_Reputation;
        town.reputation_spent = street->m_ReputationSpent;
        town.moves = street->m_Moves;
        for (const c_Perk& perk : street->m_Perks) {
            town.perk_levels.push_back(perk.m_Level);
        }
        town.coins_earned = street->m_CoinsEarned;
        town.coins_before = street->m_CoinsBefore;
    }
    return town;
}

bool TownSnapshot::same_town(const TownSnapshot& p_Other) const {
    return lot_names == p_Other.lot_names && lot_levels == p_Other.lot_levels &&
           lot_items == p_Other.lot_items && lot_prices == p_Other.lot_prices &&
           money == p_Other.money && goods == p_Other.goods &&
           speed_up_minute == p_Other.speed_up_minute &&
           speed_up_second == p_Other.speed_up_second && opened == p_Other.opened &&
           powerups == p_Other.powerups && mission_level == p_Other.mission_level &&
           mission_threshold == p_Other.mission_threshold &&
           mission_slots == p_Other.mission_slots && mission_names == p_Other.mission_names &&
           reputation == p_Other.reputation && reputation_spent == p_Other.reputation_spent &&
           moves == p_Other.moves && perk_levels == p_Other.perk_levels &&
           coins_earned == p_Other.coins_earned && coins_before == p_Other.coins_before;
}

void TownSnapshot::put_back() const {
    if (Manager_GameManager* gm = Manager_GameManager::m_Instance) {
        gm->m_LotName = lot_names;
        gm->m_LotLevels = lot_levels;
        gm->m_LotItems = lot_items;
        gm->m_LotPrices = lot_prices;
        gm->m_PlayerMoney = money;
        for (std::size_t k = 0; k < gm->m_ItemProduced.size() && k < goods.size(); ++k) {
            gm->m_ItemProduced[k].m_Amount = goods[k];
        }
        gm->m_CurrentSpeedUpMinute = speed_up_minute;
        gm->m_CurrentSpeedUpSecond = speed_up_second;
        // Only the lots the change redrew are drawn again.
        for (std::size_t i = 0; i < gm->m_LotsList.size() && i < lots.size(); ++i) {
            if (!(LotSnapshot::of(*gm->m_LotsList[i]) == lots[i])) {
                lots[i].put_back(*gm->m_LotsList[i]);
            }
        }
        gm->f_StateStatus(selected_index, selected_level, selecting_state, selected_name,
                          max_level);
    }
    if (Manager_Achievements* achievements = Manager_Achievements::m_Instance) {
        achievements->f_PutBack(opened);
    }
    if (Manager_PowerUps* powerups = Manager_PowerUps::m_Instance) {
        const std::array<c_BasePowerUps*, 11> now = records(*powerups);
        for (std::size_t k = 0; k < now.size() && k < this->powerups.size(); ++k) {
            *now[k] = this->powerups[k];
        }
    }
    if (Manager_Mission* missions = Manager_Mission::m_Instace) {
        missions->m_MissionLevel = mission_level;
        missions->m_CurrentMissionTreshold = mission_threshold;
        missions->m_MissionSlots = mission_slots;
        missions->m_MissionNames = mission_names;
    }
    if (Manager_Street* street = Manager_Street::m_Instance) {
        street->m_Reputation = reputation;
        street->m_ReputationSpent = reputation_spent;
        street->m_Moves = moves;
        for (std::size_t k = 0; k < street->m_Perks.size() && k < perk_levels.size(); ++k) {
            street->m_Perks[k].m_Level = perk_levels[k];
        }
        street->m_CoinsEarned = coins_earned;
        street->m_CoinsBefore = coins_before;
    }
}
