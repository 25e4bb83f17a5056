// Reads economy.json: the starting money, the three shop price records and the speed-up.
#include <string>

#include "scenes/data_files.h"

using nlohmann::json;

namespace {

// The required length of lot_prices. The refusal message below spells the number out as text, so
// the two change together.
constexpr std::size_t kBuyableKinds = 3;

}  // namespace

EconomyData read_economy(const DataReader& in, const json& root) {
    // Checked before only_fields, which walks the root's fields. The empty path makes the message
    // name the file alone.
    in.object(root, "");
    in.only_fields(root, "",
                   {"starting_money", "lot_prices", "speed_value", "max_speed_up_minute",
                    "max_speed_up_second"});
    EconomyData e;
    e.starting_money = in.number(root, "", "starting_money");
    in.require(e.starting_money >= 0, "starting_money", "must not be negative");
    const json& prices = in.list(root, "", "lot_prices");
    // Checked before the loop, so a wrong count is reported once with the count found, and
    // e.lot_prices ends with exactly this many records.
    in.require(prices.size() == kBuyableKinds, "lot_prices",
               "must hold exactly 3 records, one per buyable shop kind (has " +
                   std::to_string(prices.size()) + ")");
    for (std::size_t k = 0; k < prices.size(); ++k) {
        const std::string owner = "lot_prices[" + std::to_string(k) + "]";
        in.object(prices[k], owner);
        // The late curve is optional: a record without it keeps one growth for ever.
        const bool late = prices[k].contains("late_price") || prices[k].contains("late_growth");
        // One late field is enough to demand both: a record with late_price but no late_growth is
        // refused with "lot_prices[0].late_growth: is missing". A misspelt pair fails in the other
        // branch as an unknown field.
        if (late) {
            in.only_fields(prices[k], owner, {"base_price", "growth", "late_price", "late_growth"});
        } else {
            in.only_fields(prices[k], owner, {"base_price", "growth"});
        }
        LotPriceData p;
        p.base_price = in.number(prices[k], owner, "base_price");
        in.require(p.base_price >= 0, DataReader::path(owner, "base_price"),
                   "must not be negative");
        p.growth = in.single(prices[k], owner, "growth");
        in.require(p.growth >= 0, DataReader::path(owner, "growth"), "must not be negative");
        if (late) {
            p.late_price = in.number(prices[k], owner, "late_price");
            in.require(p.late_price > 0, DataReader::path(owner, "late_price"), "must be positive");
            p.late_growth = in.single(prices[k], owner, "late_growth");
            // The late curve may grow as fast as the early one but no faster: with growth 0.2, a
            // late_growth of 0.2 passes and 0.3 is refused. growth must therefore be read first.
            in.require(p.late_growth <= p.growth, DataReader::path(owner, "late_growth"),
                       "must not exceed growth");
        } else {
            // Both growths are equal, so the record has a single growth whichever of them is used.
            // late_price keeps the value LotPriceData gives it.
            p.late_growth = p.growth;
        }
        // Records keep the order of the file, so the index in a refusal path is also the index in
        // e.lot_prices.
        e.lot_prices.push_back(p);
    }
    e.speed_value = in.single(root, "", "speed_value");
    in.require(e.speed_value > 0, "speed_value", "must be positive");
    e.max_speed_up_minute = in.single(root, "", "max_speed_up_minute");
    in.require(e.max_speed_up_minute >= 0, "max_speed_up_minute", "must not be negative");
    e.max_speed_up_second = in.single(root, "", "max_speed_up_second");
    // 59.5 passes and 60 is refused, since a full minute belongs in max_speed_up_minute.
    in.require(e.max_speed_up_second >= 0 && e.max_speed_up_second < 60, "max_speed_up_second",
               "must be from 0 to below 60");
    return e;
}
