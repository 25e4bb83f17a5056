// Reads powerups.json: the eleven power-up records with the texts of their shop rows.
#include <string>

#include "scenes/data_files.h"

using nlohmann::json;

namespace {

constexpr std::size_t kBuyableKinds = 3;

PowerUpData read_record(const DataReader& in, const json& record, const std::string& owner) {
    in.object(record, owner);
    in.only_fields(record, owner,
                   {"display_name", "prefix", "postfix", "base_price", "price_growth", "value",
                    "max_level", "value_per_level"});
    PowerUpData r;
    r.display_name = in.text(record, owner, "display_name");
    in.require(!r.display_name.empty(), DataReader::path(owner, "display_name"),
               "must not be empty");
    r.prefix = in.text(record, owner, "prefix");
    r.postfix = in.text(record, owner, "postfix");
    r.base_price = in.number(record, owner, "base_price");
    in.require(r.base_price >= 0, DataReader::path(owner, "base_price"), "must not be negative");
    r.price_growth = in.single(record, owner, "price_growth");
    in.require(r.price_growth >= 0, DataReader::path(owner, "price_growth"),
               "must not be negative");
    r.value = in.single(record, owner, "value");
    r.max_level = in.whole(record, owner, "max_level");
    in.require(r.max_level >= 0, DataReader::path(owner, "max_level"), "must not be negative");
    r.value_per_level = in.single(record, owner, "value_per_level");
    in.require(r.value_per_level >= 0, DataReader::path(owner, "value_per_level"),
               "must not be negative");
    return r;
}

// The value after every level is bought, added up in single precision as the game adds it.
float full_value(const PowerUpData& r) {
    float v = r.value;
    for (int i = 0; i < r.max_level; ++i) {
        v += r.value_per_level;
    }
    return v;
}

std::string number_text(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
    }
    return s;
}

std::vector<PowerUpData> read_triple(const DataReader& in, const json& root, const char* key) {
    const json& records = in.list(root, "", key);
    in.require(records.size() == kBuyableKinds, key,
               "must hold exactly 3 records, one per buyable shop kind (has " +
                   std::to_string(records.size()) + ")");
    std::vector<PowerUpData> out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        out.push_back(
            read_record(in, records[i], std::string(key) + "[" + std::to_string(i) + "]"));
    }
    return out;
}

}  // namespace

PowerUpsData read_powerups(const DataReader& in, const json& root,
                           const std::vector<BuildingKindData>& buildings,
                           const EconomyData& economy) {
    in.object(root, "");
    in.only_fields(root, "",
                   {"mission_reward", "building_level_up", "discount", "produce", "spawn",
                    "offline_income", "offline_produce"});
    PowerUpsData p;
    p.mission_reward = read_record(in, root.at("mission_reward"), "mission_reward");
    // A multiplier of 1 pays a mission's base reward; nothing at or below 0 pays at all.
    in.require(p.mission_reward.value > 0, "mission_reward.value", "must be positive");
    p.building_level_up = read_triple(in, root, "building_level_up");
    for (std::size_t k = 0; k < kBuyableKinds; ++k) {
        const PowerUpData& r = p.building_level_up[k];
        const std::string owner = "building_level_up[" + std::to_string(k) + "]";
        // New shops are placed at this level, and bought levels lift standing shops to it, so
        // it must stay a level the kind has.
        in.require(r.value >= 1, owner + ".value", "must be at least 1");
        const int top = buildings.at(k).max_level;
        const float reach = full_value(r);
        in.require(reach <= static_cast<float>(top), owner + ".max_level",
                   "lets the value reach " + number_text(reach) + ", above " +
                       buildings.at(k).name + "'s max level " + std::to_string(top));
    }
    p.discount = read_triple(in, root, "discount");
    for (std::size_t k = 0; k < kBuyableKinds; ++k) {
        const PowerUpData& r = p.discount[k];
        const std::string owner = "discount[" + std::to_string(k) + "]";
        in.require(r.value >= 0, owner + ".value", "must not be negative");
        // Bought out, a discount must still leave each shop costing at least the one before.
        // A late growth is the lower one, so it is the one to keep at or above 100.
        const LotPriceData& price = economy.lot_prices.at(k);
        const float growth = price.late_price > 0 ? price.late_growth : price.growth;
        in.require(growth - full_value(r) >= 100, owner + ".max_level",
                   "lets the discount reach " + number_text(full_value(r)) + ", which brings " +
                       buildings.at(k).name + "'s price growth " + number_text(growth) +
                       " below 100");
    }
    p.produce = read_record(in, root.at("produce"), "produce");
    in.require(p.produce.value >= 0, "produce.value", "must not be negative");
    p.spawn = read_record(in, root.at("spawn"), "spawn");
    in.require(p.spawn.value >= 0, "spawn.value", "must not be negative");
    p.offline_income = read_record(in, root.at("offline_income"), "offline_income");
    in.require(p.offline_income.value >= 0, "offline_income.value", "must not be negative");
    p.offline_produce = read_record(in, root.at("offline_produce"), "offline_produce");
    in.require(p.offline_produce.value >= 0, "offline_produce.value", "must not be negative");
    return p;
}
