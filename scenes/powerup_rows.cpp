// The power-up shop's rows in the order the panel lists them.
#include "scenes/powerup_rows.h"

// The plans hold raw pointers into `p`, so `p` must outlive them and its lists must not be resized
// meanwhile. A discount or level-up list with fewer than three records makes `at` throw.
std::vector<PowerUpRowPlan> powerup_row_plans(const PowerUpsData& p) {
    using Kind = GameObject_PowerUpSlot::e_PowerUpIndex;
    // Position here decides height in the panel: the first entry is the top row.
    return {
        {"PowerUpMissionReward", Kind::MissionReward, 0, &p.mission_reward},
        {"PowerUpDiscount0", Kind::Discount, 0, &p.discount.at(0)},
        {"PowerUpDiscount1", Kind::Discount, 1, &p.discount.at(1)},
        {"PowerUpDiscount2", Kind::Discount, 2, &p.discount.at(2)},
        {"PowerUpProduce", Kind::Produce, 0, &p.produce},
        {"PowerUpSpawn", Kind::Spawn, 0, &p.spawn},
        {"PowerUpOfflineIncome", Kind::OfflineIncome, 0, &p.offline_income},
        {"PowerUpOfflineProduce", Kind::OfflineProduce, 0, &p.offline_produce},
        {"PowerUpBuildingLevelUp0", Kind::BuildingLevelUp, 0, &p.building_level_up.at(0)},
        {"PowerUpBuildingLevelUp1", Kind::BuildingLevelUp, 1, &p.building_level_up.at(1)},
        {"PowerUpBuildingLevelUp2", Kind::BuildingLevelUp, 2, &p.building_level_up.at(2)},
    };
}
