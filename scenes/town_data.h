// The town's tuning data read from data/*.json: catalogue, shopper kinds, power-ups, economy,
// missions.
#pragma once

#include <string>
#include <vector>

#include "core/item_kind.h"

struct BuildingLevelData {
    std::vector<std::string> people;  // shopper kind names sent by this level
    std::string image;
    float produce_time = 0;
    int multiplier = 0;
    float spawn_time = 0;
    double minimum_spend = 0;
    double maximum_spend = 0;
};

struct BuildingKindData {
    std::string name;
    int current_level = 0;
    int max_level = 1;
    e_ItemToProduce item = e_ItemToProduce::Paper;
    std::string empty_lot;
    std::vector<BuildingLevelData> levels;
};

struct PeopleKindData {
    std::string name;
    int starting_level = 1;
    int max_level = 1;
    std::vector<float> experience_needed;
    std::vector<float> wallet_by_level;
    float starting_experience = 0;
    float shopping_time = 2;
    std::string sprite;
};

struct PowerUpData {
    double base_price = 0;
    float price_growth = 0;
    float value = 0;
    int max_level = 0;
    float value_per_level = 0;
    // How the power-up shop shows the row.
    std::string display_name;
    std::string prefix;
    std::string postfix;
};

struct PowerUpsData {
    PowerUpData mission_reward;
    std::vector<PowerUpData> building_level_up;  // three, one per buyable kind
    std::vector<PowerUpData> discount;           // three
    PowerUpData produce;
    PowerUpData spawn;
    PowerUpData offline_income;
    PowerUpData offline_produce;
};

struct LotPriceData {
    double base_price = 0;
    float growth = 100;
    // Past this price (0: never) each shop raises the price by late_growth percent instead.
    double late_price = 0;
    float late_growth = 100;
};

struct EconomyData {
    double starting_money = 0;
    std::vector<LotPriceData> lot_prices;  // three, one per buyable kind
    float speed_value = 2;
    float max_speed_up_minute = 2;
    float max_speed_up_second = 0;
};

struct MissionsData {
    int starting_level = 1;
    int claims_per_level = 5;
    int first_start_capacity = 3;
    // Entry L - 1: the most request draws of an order made at mission level L.
    std::vector<int> max_requests_per_level;
    float regen_minute = 3;
    float regen_second = 0;
    // Townspeople's portraits an order may show.
    std::vector<std::string> portraits;
};

// One perk bought with reputation: its row texts and, per level, its cost and what it gives.
struct PerkData {
    std::string display_name;
    std::string prefix;
    std::string postfix;
    std::vector<int> costs;
    std::vector<double> values;
};

struct StreetData {
    double income_per_point = 0;
    double coins_per_point = 1;
    double gain_power = 0.5;
    // The kind whose first shop on a street opens the move.
    std::string move_from = "Mall";
    // Head Start, Night Shift, Regulars.
    std::vector<PerkData> perks;
};

struct TownData {
    std::vector<BuildingKindData> buildings;
    std::vector<PeopleKindData> people;
    PowerUpsData powerups;
    EconomyData economy;
    MissionsData missions;
    StreetData street;
};

// Reads and checks every file of the data folder. On bad data returns false with a message
// "data/<file>: <kind>.<field>: <rule>" in `error`.
bool load_town_data(const std::string& data_dir, TownData& data, std::string& error);
