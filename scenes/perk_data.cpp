// Reads perks.json: the reputation a move earns, the income bonus it gives, and the perks it buys.
#include <cmath>
#include <string>

#include "scenes/data_files.h"

using nlohmann::json;

namespace {

// The most levels a perk may have: a row shows them as "Lv. 3/20".
constexpr std::size_t kMostLevels = 20;

PerkData read_perk(const DataReader& in, const json& root, const char* key) {
    const json& record = in.object(in.member(root, "", key), key);
    in.only_fields(record, key, {"display_name", "prefix", "postfix", "costs", "values"});
    PerkData p;
    p.display_name = in.text(record, key, "display_name");
    in.require(!p.display_name.empty(), DataReader::path(key, "display_name"), "must not be empty");
    p.prefix = in.text(record, key, "prefix");
    p.postfix = in.text(record, key, "postfix");
    const json& costs = in.list(record, key, "costs");
    const json& values = in.list(record, key, "values");
    const std::string costs_path = DataReader::path(key, "costs");
    const std::string values_path = DataReader::path(key, "values");
    in.require(!costs.empty() && costs.size() <= kMostLevels, costs_path,
               "must hold 1 to 20 levels");
    in.require(values.size() == costs.size(), values_path,
               "must hold one value per level of costs");
    for (std::size_t i = 0; i < costs.size(); ++i) {
        const std::string at = costs_path + "[" + std::to_string(i) + "]";
        in.require(costs[i].is_number_integer() && costs[i].get<double>() >= 1 &&
                       costs[i].get<double>() <= 1e6,
                   at, "must be a whole number from 1 to 1000000");
        p.costs.push_back(costs[i].get<int>());
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string at = values_path + "[" + std::to_string(i) + "]";
        in.require(values[i].is_number(), at, "must be a number");
        const double v = values[i].get<double>();
        in.require(std::isfinite(v) && v > 0 && v <= 1e12, at, "must be above 0, at most 1e12");
        // A level bought must never give less than the one before it.
        in.require(p.values.empty() || v >= p.values.back(), at,
                   "must not be below the level before");
        p.values.push_back(v);
    }
    return p;
}

}  // namespace

StreetData read_perks(const DataReader& in, const json& root,
                      const std::vector<BuildingKindData>& buildings) {
    in.object(root, "");
    in.only_fields(root, "",
                   {"income_per_point", "coins_per_point", "gain_power", "move_from", "head_start",
                    "night_shift", "regulars"});
    StreetData s;
    s.income_per_point = in.number(root, "", "income_per_point");
    in.require(s.income_per_point >= 0 && s.income_per_point <= 10, "income_per_point",
               "must be from 0 to 10");
    s.coins_per_point = in.number(root, "", "coins_per_point");
    in.require(s.coins_per_point >= 1 && s.coins_per_point <= 1e15, "coins_per_point",
               "must be from 1 to 1e15");
    s.gain_power = in.number(root, "", "gain_power");
    // Below 1, each coin of a street adds less than the one before: a move is always a choice.
    in.require(s.gain_power > 0 && s.gain_power < 1, "gain_power", "must be above 0 and below 1");
    s.move_from = in.text(root, "", "move_from");
    bool known = false;
    for (const BuildingKindData& kind : buildings) {
        known = known || kind.name == s.move_from;
    }
    in.require(known, "move_from", "must name a kind of buildings.json");
    s.perks.push_back(read_perk(in, root, "head_start"));
    s.perks.push_back(read_perk(in, root, "night_shift"));
    // Time away pays at least what it pays without the perk.
    in.require(s.perks.back().values.front() >= 1, "night_shift.values[0]", "must be at least 1");
    s.perks.push_back(read_perk(in, root, "regulars"));
    return s;
}
