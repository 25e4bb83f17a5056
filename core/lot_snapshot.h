// A lot's own copy of its shop as it stood, so that a change whose save cannot land can put the
// lot back the way the next start would find it.
#pragma once

#include <string>
#include <vector>

#include "core/town_lot.h"

struct LotSnapshot {
    std::string lot_name;
    int current_level = 0;
    double minimum_spend = 0;
    double maximum_spend = 0;
    float max_spawn_time = 0;
    float max_produce_time = 0;
    std::vector<engine::GameObject*> shoppers;
    int building_index = 0;

    static LotSnapshot of(const TownLot& lot) {
        return {lot.m_LotName,      lot.m_CurrentLevel,        lot.m_MinimumSpend,
                lot.m_MaximumSpend, lot.m_MaxSpawnTime,        lot.m_MaxProduceTime,
                lot.m_Shoppers,     lot.m_BuildingIndexInClass};
    }

    bool operator==(const LotSnapshot&) const = default;

    // Puts the fields back and redraws the lot.
    void put_back(TownLot& lot) const {
        lot.m_LotName = lot_name;
        lot.m_CurrentLevel = current_level;
        lot.m_MinimumSpend = minimum_spend;
        lot.m_MaximumSpend = maximum_spend;
        lot.m_MaxSpawnTime = max_spawn_time;
        lot.m_MaxProduceTime = max_produce_time;
        lot.m_Shoppers = shoppers;
        lot.m_BuildingIndexInClass = building_index;
        lot.f_UpdateImage();
    }
};
