// Reads missions.json: the mission level and its steps, the room for orders, the regeneration
// period and the townspeople's portraits.
#include <string>

#include "scenes/data_files.h"

using nlohmann::json;

namespace {

// From the second start on the town keeps room for this many orders; the first start's room
// may not exceed it.
constexpr int kStoredCapacity = 12;
// An order asks for at most this many draws; more would only merge into the same six kinds.
constexpr int kMostDraws = 12;

}  // namespace

MissionsData read_missions(const DataReader& in, const json& root) {
    in.object(root, "");
    in.only_fields(root, "",
                   {"starting_level", "claims_per_level", "first_start_capacity",
                    "max_requests_per_level", "regen_minute", "regen_second", "portraits"});
    MissionsData m;
    const json& table = in.list(root, "", "max_requests_per_level");
    in.require(!table.empty(), "max_requests_per_level",
               "must hold one entry per mission level, at least one");
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string where = "max_requests_per_level[" + std::to_string(i) + "]";
        in.require(table[i].is_number_integer(), where, "must be a whole number");
        const int64_t draws = table[i].get<int64_t>();
        in.require(draws >= 1 && draws <= kMostDraws, where,
                   "must be from 1 to " + std::to_string(kMostDraws));
        m.max_requests_per_level.push_back(static_cast<int>(draws));
    }
    const int top = static_cast<int>(m.max_requests_per_level.size());
    m.starting_level = in.whole(root, "", "starting_level");
    in.require(
        m.starting_level >= 1 && m.starting_level <= top, "starting_level",
        "must be from 1 to the " + std::to_string(top) + " levels of max_requests_per_level");
    m.claims_per_level = in.whole(root, "", "claims_per_level");
    in.require(m.claims_per_level >= 1, "claims_per_level", "must be at least 1");
    m.first_start_capacity = in.whole(root, "", "first_start_capacity");
    in.require(m.first_start_capacity >= 1 && m.first_start_capacity <= kStoredCapacity,
               "first_start_capacity", "must be from 1 to " + std::to_string(kStoredCapacity));
    m.regen_minute = in.single(root, "", "regen_minute");
    // The countdown steps whole minutes down to exactly 0.
    in.require(m.regen_minute >= 0 && m.regen_minute <= 60 &&
                   m.regen_minute == static_cast<float>(static_cast<int>(m.regen_minute)),
               "regen_minute", "must be a whole number from 0 to 60");
    m.regen_second = in.single(root, "", "regen_second");
    in.require(m.regen_second >= 0 && m.regen_second < 60, "regen_second",
               "must be from 0 to below 60");
    // The orders for the time away divide the seconds away by the period.
    in.require(m.regen_minute * 60 + m.regen_second >= 1, "regen_second",
               "with regen_minute must make a period of at least 1 second");
    const json& portraits = in.list(root, "", "portraits");
    in.require(!portraits.empty(), "portraits", "must name at least one portrait");
    for (std::size_t i = 0; i < portraits.size(); ++i) {
        const std::string where = "portraits[" + std::to_string(i) + "]";
        m.portraits.push_back(in.text(portraits[i], where));
        in.require(!m.portraits.back().empty(), where, "must not be empty");
    }
    return m;
}
