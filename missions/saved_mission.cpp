// An order's saved keys: written by its slot, read back and checked here.
#include "missions/saved_mission.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/number_format.h"
#include "core/prefs_encoding.h"
#include "core/saved_key.h"
#include "missions/gameobject_missionslot.h"
#include "missions/manager_mission.h"

namespace {

// A whole, finite, non-negative number written in the plain decimal form.
std::optional<double> reward_of(const std::string& text) {
    // from_chars ignores the locale and skips no leading space, so a reward reads the same on each
    // machine.
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Reading must stop exactly at the end of the text, so "120x" is refused although 120 was read
    // from it. from_chars also accepts "inf" and "nan", which is why the value must be finite, and
    // comparing it with its floor turns away fractions: 12.5 has the floor 12.
    if (text.empty() || error != std::errc{} || stop != end || !std::isfinite(value) || value < 0 ||
        value != std::floor(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// The checks run in a fixed order and the first that fails ends the read, so the caller gets a
// fully checked order or nothing, never a half-filled one.
std::optional<SavedMission> read_saved_mission(const Prefs& prefs, engine::Log& log,
                                               const std::string& name, int portraits,
                                               double most_reward) {
    // Logs the damage and returns the empty result, so that each failing check below is a single
    // return statement.
    const auto damaged = [&log, &name](const std::string& key, const std::string& what) {
        log.error(key + ": " + what + "; the order " + name + " is dropped and its slot freed");
        return std::optional<SavedMission>{};
    };
    // Presence is tested before any value is read, so an absent key is reported as missing and not
    // as a bad value that came from a read's fallback.
    for (const char* suffix : kMissionKeySuffixes) {
        if (!prefs.has_key(name + suffix)) {
            return damaged(name + suffix, "is missing");
        }
    }
    SavedMission mission;
    const std::string reward_key = name + "Reward";
    const std::string reward_text = read_saved_string(prefs, log, reward_key, "");
    const std::optional<double> reward = reward_of(reward_text);
    if (!reward) {
        return damaged(reward_key, "\"" + reward_text + "\" is not a reward");
    }
    // The limit itself is allowed: with a most_reward of 500, 500 passes and 501 drops the order.
    // The bonus is not part of this sum and has its own limit below.
    if (*reward > most_reward) {
        return damaged(reward_key, reward_text + " is above the most an order pays, " +
                                       general_double(most_reward));
    }
    mission.reward = *reward;

    const std::string bonus_key = name + kMissionBonusSuffix;
    // This key is optional. Without it the bonus keeps its default of 0, but a key that is present
    // and damaged drops the whole order like any other.
    if (prefs.has_key(bonus_key)) {
        const std::string bonus_text = read_saved_string(prefs, log, bonus_key, "");
        const std::optional<double> bonus = reward_of(bonus_text);
        if (!bonus || *bonus > kMostOrderBonus) {
            return damaged(bonus_key, "\"" + bonus_text + "\" is not what the Regulars perk adds");
        }
        mission.bonus = *bonus;
    }

    const std::string amount_key = name + "Amount";
    const IntListRead amounts = get_int_list(prefs, log, amount_key);
    // A list that reads well but is empty is refused too, since the order would ask for nothing.
    if (amounts.status != ListReadStatus::Ok || amounts.values.empty()) {
        return damaged(amount_key, "holds no list of amounts");
    }
    for (int32_t amount : amounts.values) {
        if (amount <= 0) {
            return damaged(amount_key, "asks for " + std::to_string(amount) + " goods");
        }
    }
    mission.amounts.assign(amounts.values.begin(), amounts.values.end());

    const std::string request_key = name + "Request";
    const StringListRead requests = get_string_list(prefs, log, request_key);
    // Amounts and requests are parallel lists: the amount at index i belongs to the goods at index
    // i. Two amounts with one request therefore drop the order. As the amounts are not empty by
    // now, neither are the requests.
    if (requests.status != ListReadStatus::Ok || requests.values.size() != mission.amounts.size()) {
        return damaged(request_key, "does not name one goods kind per amount");
    }
    for (const std::string& text : requests.values) {
        // A name that reads back as None is refused along with unknown names, because None is no
        // goods an order can ask for.
        const std::optional<e_ItemToProduce> item = item_from_name(text);
        if (!item || *item == e_ItemToProduce::None) {
            return damaged(request_key, "\"" + text + "\" names no goods kind");
        }
        // Searches the kinds accepted so far, so each kind appears once and has a single amount.
        if (std::find(mission.requests.begin(), mission.requests.end(), *item) !=
            mission.requests.end()) {
            return damaged(request_key, "asks for " + text + " twice");
        }
        mission.requests.push_back(*item);
    }

    const std::string portrait_key = name + "Portrait";
    // The fallback of -1 lies below the valid range, so a failed read ends in the check that
    // follows.
    mission.portrait = read_saved_int(prefs, log, portrait_key, -1);
    // Valid indexes run from 0 to portraits - 1: with 4 portraits, 3 passes and 4 is refused.
    // f_LoadMissionData relies on this when it picks the sprite.
    if (mission.portrait < 0 || mission.portrait >= portraits) {
        return damaged(portrait_key, "portrait " + std::to_string(mission.portrait) +
                                         " is not one of the " + std::to_string(portraits));
    }
    return mission;
}

// Each key is the order's name followed by a suffix, and the suffixes and formats must match what
// read_saved_mission expects, or the order is dropped at the next load.
void GameObject_MissionSlot::f_SaveMissionData() {
    Prefs& prefs = engine().prefs();
    engine::Log& log = engine().log();
    const std::string& name = m_Missions.m_MissionName;
    const std::vector<int32_t> amounts(m_Missions.m_AmountByList.begin(),
                                       m_Missions.m_AmountByList.end());
    set_int_list(prefs, name + "Amount", amounts);
    std::vector<std::string> requests;
    for (e_ItemToProduce item : m_Missions.m_Requests) {
        // Goods are saved by name, which item_from_name turns back, so the save does not depend on
        // the numbers behind the enum.
        requests.emplace_back(item_name(item));
    }
    set_string_list(prefs, log, name + "Request", requests);
    prefs.set_string(name + "Reward", general_double(m_Missions.m_Reward));
    // Only an order the Regulars perk added to has the key: a town without perks saves as ever.
    if (m_Missions.m_RewardBonus > 0) {
        prefs.set_string(name + kMissionBonusSuffix, general_double(m_Missions.m_RewardBonus));
    } else {
        // Removes a bonus left by an earlier save under the same name, which would otherwise be
        // read back as this order's.
        prefs.delete_key(name + kMissionBonusSuffix);
    }
    prefs.set_int(name + "Portrait", m_Missions.m_PortraitIndex);
}

// The manager has checked the keys (read_saved_mission) before it gave this row the name.
void GameObject_MissionSlot::f_LoadMissionData() {
    // The portrait count comes from this row's own sprites and the reward limit from the manager,
    // so m_Instace must be set before a row loads.
    const std::optional<SavedMission> saved =
        read_saved_mission(engine().prefs(), engine().log(), m_Missions.m_MissionName,
                           static_cast<int>(m_Missions.m_BuyerPortraits.size()),
                           Manager_Mission::m_Instace->f_MostReward());
    // Nothing has been assigned yet, so after a failed read the row keeps the values it had.
    if (!saved) {
        return;
    }
    m_Missions.m_Reward = saved->reward;
    m_Missions.m_RewardBonus = saved->bonus;
    m_Missions.m_AmountByList = saved->amounts;
    m_Missions.m_Requests = saved->requests;
    m_Missions.m_PortraitIndex = saved->portrait;
    // Only the index is saved, so the sprite has to be set again from it. The index was checked
    // against the size of this same list, so at() finds it.
    m_Missions.m_MissionRecepient->sprite =
        m_Missions.m_BuyerPortraits.at(static_cast<std::size_t>(saved->portrait));
}
