// Finds a saved game by the keys the town, the power-ups and the shoppers restore from.
#include "online/saved_town.h"

#include <array>
#include <string>
#include <string_view>

namespace {

// The power-up records, each stored as its name followed by "Value" and by "Bought"; the three
// indexed records carry their index after that.
constexpr std::array<std::string_view, 5> kSingleRecords = {"PowerMissionReward", "PowerProduce",
                                                            "PowerSpawn", "PowerOfflineIncome",
                                                            "PowerOfflineProduce"};
constexpr std::array<std::string_view, 2> kIndexedRecords = {"BuildingLevelUp", "PowerDiscount"};
constexpr int kIndexedRecordCount = 3;

bool holds_powerup_record(const Prefs& prefs) {
    for (std::string_view name : kSingleRecords) {
        const std::string record(name);
        if (prefs.has_key(record + "Value") || prefs.has_key(record + "Bought")) {
            return true;
        }
    }
    for (std::string_view name : kIndexedRecords) {
        const std::string record(name);
        for (int i = 0; i < kIndexedRecordCount; ++i) {
            const std::string index = std::to_string(i);
            if (prefs.has_key(record + "Value" + index) ||
                prefs.has_key(record + "Bought" + index)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Shopper progress is always saved for every kind from the first one on, so the first kind's
// keys stand for the whole list.
bool holds_saved_town(const Prefs& prefs) {
    return prefs.has_key("LotName0") || prefs.has_key("PlayerMoney") ||
           prefs.has_key("PeopleExperience0") || prefs.has_key("PeopleLevel0") ||
           holds_powerup_record(prefs);
}
