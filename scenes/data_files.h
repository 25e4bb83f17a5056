// The readers of each tuning file; each checks what the game relies on in its file.
#pragma once

#include <nlohmann/json.hpp>

#include "scenes/data_reader.h"
#include "scenes/town_data.h"

// shoppers.json: the twelve shopper kinds.
std::vector<PeopleKindData> read_shoppers(const DataReader& in, const nlohmann::json& root);
// buildings.json: the six building kinds; their templates must name known shopper kinds.
std::vector<BuildingKindData> read_buildings(const DataReader& in, const nlohmann::json& root,
                                             const std::vector<PeopleKindData>& people);
// economy.json: starting money, shop prices and the speed-up.
EconomyData read_economy(const DataReader& in, const nlohmann::json& root);
// powerups.json: the eleven records, checked against the catalogue and the shop prices.
PowerUpsData read_powerups(const DataReader& in, const nlohmann::json& root,
                           const std::vector<BuildingKindData>& buildings,
                           const EconomyData& economy);
// missions.json: the mission level, the claims per level, the room, the requests per level,
// the regeneration period and the portraits.
MissionsData read_missions(const DataReader& in, const nlohmann::json& root);
// perks.json: the reputation a move earns, its income bonus, and the three perks.
StreetData read_perks(const DataReader& in, const nlohmann::json& root,
                      const std::vector<BuildingKindData>& buildings);
