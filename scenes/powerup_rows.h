// The eleven rows of the power-up shop: the row's name, the record it shows and its data.
#pragma once

#include <string>
#include <vector>

#include "powerups/gameobject_powerupslot.h"
#include "scenes/town_data.h"

struct PowerUpRowPlan {
    std::string name;
    GameObject_PowerUpSlot::e_PowerUpIndex kind;
    // The buyable shop kind of a discount or level-up row.
    int index;
    const PowerUpData* data;
};

// The rows in the panel's order, pointing into `powerups`.
std::vector<PowerUpRowPlan> powerup_row_plans(const PowerUpsData& powerups);
