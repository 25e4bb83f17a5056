// Reads the game's `state` line into the few fields the kill storm works with.
#include "tools/soak/town_view.h"

#include <nlohmann/json.hpp>

namespace soak {

namespace {

using Json = nlohmann::json;

// at() and get() throw on a missing field or a wrong type. None of the readers here catch it;
// read_town_view turns it into its error text.
PowerUp read_powerup(const Json& record, std::string row) {
    PowerUp p;
    p.row = std::move(row);
    p.bought = record.at("m_Bought").get<int>();
    p.max_level = record.at("m_MaxLevel").get<int>();
    p.price = record.at("m_Price").get<double>();
    p.value = record.at("m_Value").get<float>();
    return p;
}

// The row names built here are what choose_move taps, as in "tap PowerUpDiscount0/Buy", so they
// have to match the panel's rows, index included.
void read_powerups(const Json& manager, TownView& view) {
    view.powerups.push_back(
        read_powerup(manager.at("m_PowerMissionReward"), "PowerUpMissionReward"));
    const Json& discounts = manager.at("m_PowerDiscount");
    for (std::size_t k = 0; k < discounts.size(); ++k) {
        view.powerups.push_back(read_powerup(discounts[k], "PowerUpDiscount" + std::to_string(k)));
        // Kept a second time by position, since add_shop_run looks up the discount of shop k as
        // discounts[k].
        view.discounts.push_back(view.powerups.back().value);
    }
    const std::pair<const char*, const char*> singles[] = {
        {"m_PowerProduce", "PowerUpProduce"},
        {"m_PowerSpawn", "PowerUpSpawn"},
        {"m_PowerOfflineIncome", "PowerUpOfflineIncome"},
        {"m_PowerOfflineProduce", "PowerUpOfflineProduce"},
    };
    for (const auto& [field, row] : singles) {
        view.powerups.push_back(read_powerup(manager.at(field), row));
    }
    const Json& level_ups = manager.at("m_BuildingLevelUp");
    for (std::size_t k = 0; k < level_ups.size(); ++k) {
        // choose_move knows level-ups by this prefix and marks them as changing the lots; renaming
        // it here alone would lose that.
        view.powerups.push_back(
            read_powerup(level_ups[k], "PowerUpBuildingLevelUp" + std::to_string(k)));
    }
}

// Has to run before read_lots, which places its records into the lots created here.
void read_game_manager(const Json& gm, TownView& view) {
    view.money = gm.at("m_PlayerMoney").get<double>();
    view.selecting_state = gm.at("m_SelectingState").get<int>();
    view.selected_index = gm.at("m_LotSelectedIndex").get<int>();
    const Json& names = gm.at("m_LotName");
    const Json& levels = gm.at("m_LotLevels");
    const Json& items = gm.at("m_LotItems");
    // The three lists describe the same lots by position. The loop below indexes all of them by
    // the length of the names, and indexing a const JSON array past its end is undefined
    // behaviour, so a mismatch stops the reading.
    if (levels.size() != names.size() || items.size() != names.size()) {
        throw std::runtime_error("the lot registry's lists differ in length");
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        Lot lot;
        lot.name = names[i].get<std::string>();
        lot.level = levels[i].get<int>();
        lot.item = items[i].get<std::string>();
        view.lots.push_back(std::move(lot));
    }
    // The order is kept because the position is the shop's number elsewhere: prices[k] belongs to
    // ShopButton k and to kinds[k].
    for (const Json& record : gm.at("m_LotPrices")) {
        ShopPrice p;
        p.bought = record.at("m_Bought").get<int>();
        p.base = record.at("m_BaseLotPrice").get<double>();
        p.growth = record.at("m_LotPriceGrowth").get<float>();
        p.price = record.at("m_LotPrice").get<double>();
        p.late_price = record.at("m_LatePrice").get<double>();
        p.late_growth = record.at("m_LateGrowth").get<float>();
        view.prices.push_back(p);
    }
    for (const Json& entry : gm.at("m_ItemProduced")) {
        view.goods.emplace_back(entry.at("m_Item").get<std::string>(),
                                entry.at("m_Amount").get<long long>());
    }
}

// The lots' own records may come in any order; m_Index decides where each goes. The lot's own name
// and level are stored beside the registry's and do not overwrite them, so that the two can be
// compared.
void read_lots(const Json& lots, TownView& view) {
    for (const Json& own : lots) {
        const int index = own.at("m_Index").get<int>();
        if (index < 0 || static_cast<std::size_t>(index) >= view.lots.size()) {
            throw std::runtime_error("a lot has the index " + std::to_string(index) +
                                     ", outside the registry");
        }
        Lot& lot = view.lots[static_cast<std::size_t>(index)];
        // has_own doubles as the mark against duplicates: a second record for the same index would
        // silently replace the first. A lot without a record raises no error here and keeps
        // has_own false.
        if (lot.has_own) {
            throw std::runtime_error("two lots have the index " + std::to_string(index));
        }
        lot.has_own = true;
        lot.own_index = index;
        lot.own_name = own.at("m_LotName").get<std::string>();
        lot.own_level = own.at("m_CurrentLevel").get<int>();
    }
}

// Takes the whole state because the orders stand outside the manager, in slot objects of their
// own. Without any slots the key may be absent, which leaves the orders empty and is no error.
void read_missions(const Json& state, TownView& view) {
    const Json& manager = state.at("Manager_Mission");
    view.mission_level = manager.at("m_MissionLevel").get<int>();
    for (const Json& name : manager.at("m_MissionNames")) {
        view.mission_names.push_back(name.get<std::string>());
    }
    if (const auto slots = state.find("GameObject_MissionSlot"); slots != state.end()) {
        for (const Json& slot : *slots) {
            Order order;
            order.name = slot.at("m_MissionName").get<std::string>();
            const Json& requests = slot.at("m_Requests");
            const Json& amounts = slot.at("m_AmountByList");
            // Stops at the shorter list: three requests with two amounts give two needs.
            for (std::size_t i = 0; i < requests.size() && i < amounts.size(); ++i) {
                order.needs.emplace_back(requests[i].get<std::string>(),
                                         amounts[i].get<long long>());
            }
            view.orders.push_back(std::move(order));
        }
    }
}

}  // namespace

// The result is the position in m_BuildingList, which the player's combining rule relies on. Names
// must match exactly, and callers take -1 as "no shop of a known kind".
int TownView::kind_of(const std::string& name) const {
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        if (kinds[k].name == name) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

// Each need must be met by a single goods entry; amounts are not added up. A need of 5 is met by
// an entry of 6, but not by two entries of 3.
bool TownView::covers(const Order& order) const {
    for (const auto& [item, amount] : order.needs) {
        bool enough = false;
        for (const auto& [have, count] : goods) {
            enough = enough || (have == item && count >= amount);
        }
        if (!enough) {
            return false;
        }
    }
    // An order without needs passes the loop untouched, and would otherwise count as covered and
    // be picked for a claim.
    return !order.needs.empty();
}

// A lot counts as empty when its registry name is exactly "Lot".
int TownView::empty_lots() const {
    int empty = 0;
    for (const Lot& lot : lots) {
        empty += lot.name == "Lot" ? 1 : 0;
    }
    return empty;
}

// The view is built locally and handed out only when complete, so a failure never leaves a
// half-read town. `error` is written only on failure.
std::optional<TownView> read_town_view(const std::string& line, std::string& error) {
    try {
        const Json state = Json::parse(line);
        TownView view;
        for (const Json& kind : state.at("Class_Buildings").at("m_BuildingList")) {
            view.kinds.push_back({kind.at("m_BuildingName").get<std::string>(),
                                  kind.at("m_BuildingMaxLevel").get<int>(),
                                  kind.at("m_ItemProduced").get<std::string>()});
        }
        read_game_manager(state.at("Manager_GameManager"), view);
        read_lots(state.at("GameObject_PlayingLot"), view);
        read_powerups(state.at("Manager_PowerUps"), view);
        read_missions(state, view);
        // With no rating record, or a game already rated, the defaults stay: 1e300 seconds and not
        // shown, so the player never waits for a prompt.
        if (const auto rate = state.find("Rate_Manager");
            rate != state.end() && !rate->at("m_GameRated").get<bool>()) {
            // The time still missing: a minimum of 600 with 450 spent leaves 150. It turns
            // negative once the minimum is passed.
            view.rating_prompt_in = rate->at("m_MinimumTimeSpend").get<double>() -
                                    rate->at("m_CurrentTimeSpend").get<double>();
            view.rating_prompt_shown = rate->at("m_PromptShown").get<bool>();
        }
        // Takes every member of the object as a flag, so one that is not a boolean makes the whole
        // line unreadable.
        for (const auto& [flag, open] : state.at("Manager_Achievements").items()) {
            view.opened.emplace_back(flag, open.get<bool>());
        }
        for (const Json& kind : state.at("Class_People").at("m_PeopleList")) {
            view.shoppers.push_back({kind.at("m_PeopleName").get<std::string>(),
                                     kind.at("m_CurrentLevel").get<int>(),
                                     kind.at("m_CurrentExperience").get<double>()});
        }
        return view;
    } catch (const std::exception& e) {
        // Parse errors, missing fields and the runtime errors thrown above all derive from
        // std::exception and end up here.
        error = e.what();
        return std::nullopt;
    }
}

}  // namespace soak
