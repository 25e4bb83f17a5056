// Fills a scene's catalogues and power-up records from the tuning data.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "scenes/town_data.h"

class Class_Buildings;
class Class_People;
class Manager_PowerUps;

// The building and shopper catalogues and the eleven power-up records, from `data`.
// `shopper_templates` holds one template per shopper kind, in the order of data.people; each
// level's shoppers are looked up there by kind name.
void fill_catalogues(const TownData& data,
                     const std::vector<engine::GameObject*>& shopper_templates,
                     Class_Buildings& buildings, Class_People& people, Manager_PowerUps& powerups);
