// Taking the town's saved state from the managers and lots, comparing it, and putting it back.
#include "core/town_snapshot.h"

#include <cstddef>

#include "core/manager_achievements.h"
#include "core/manager_street.h"
#include "core/town_lot.h"

// Copies the state by value, so later play does not alter the snapshot. A manager that is not
// registered leaves its fields at their defaults, and put_back() likewise passes over a manager it
// does not find.
TownSnapshot TownSnapshot::of_town() {
    TownSnapshot town;
    if (const Manager_GameManager* gm = Manager_GameManager::m_Instance) {
        town.lot_names = gm->m_LotName;
        town.lot_levels = gm->m_LotLevels;
        town.lot_items = gm->m_LotItems;
        town.lot_prices = gm->m_LotPrices;
        town.money = gm->m_PlayerMoney;
        // Only the amounts are held, by position; put_back() leaves the rest of each goods entry
        // alone.
        for (const c_ItemProduced& item : gm->m_ItemProduced) {
            town.goods.push_back(item.m_Amount);
        }
        town.speed_up_minute = gm->m_CurrentSpeedUpMinute;
        town.speed_up_second = gm->m_CurrentSpeedUpSecond;
        for (const TownLot* lot : gm->m_LotsList) {
            town.lots.push_back(LotSnapshot::of(*lot));
        }
        // The selection and the lots above are held for put_back() only; same_town() does not
        // compare them.
        town.selected_index = gm->m_LotSelectedIndex;
        town.selected_level = gm->m_LotSelectedLevel;
        town.selecting_state = gm->m_SelectingState;
        town.selected_name = gm->m_SelectedLotName;
        town.max_level = gm->m_MaxLevel;
        // Each part hands over a held state that the snapshot then owns. Their order is that of
        // m_TownParts, and same_town() relies on it.
        for (TownPart* part : gm->m_TownParts) {
            town.parts.push_back(part->f_Hold());
        }
    }
    if (Manager_Achievements* achievements = Manager_Achievements::m_Instance) {
        town.opened = achievements->f_Opened();
    }
    if (const Manager_Street* street = Manager_Street::m_Instance) {
        town.reputation = street->m_Reputation;
        town.reputation_spent = street->m_ReputationSpent;
        town.moves = street->m_Moves;
        for (const c_Perk& perk : street->m_Perks) {
            town.perk_levels.push_back(perk.m_Level);
        }
        town.coins_earned = street->m_CoinsEarned;
        town.coins_before = street->m_CoinsBefore;
    }
    return town;
}

// Compares the saved state and leaves out the lots, the selection and max_level, so a change that
// merely selected a shop counts as the same town.
bool TownSnapshot::same_town(const TownSnapshot& p_Other) const {
    // Checked first, so that the loop can index both lists with one k.
    if (parts.size() != p_Other.parts.size()) {
        return false;
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // HeldState casts the other side to its own type, so entry k must come from the same part
        // in both snapshots.
        if (!parts[k]->f_Same(*p_Other.parts[k])) {
            return false;
        }
    }
    // Exact comparison suits the coin amounts, since an untouched amount is a plain copy: 100
    // coins stay equal to 100, while any payment that alters the sum shows as a difference.
    return lot_names == p_Other.lot_names && lot_levels == p_Other.lot_levels &&
           lot_items == p_Other.lot_items && lot_prices == p_Other.lot_prices &&
           money == p_Other.money && goods == p_Other.goods &&
           speed_up_minute == p_Other.speed_up_minute &&
           speed_up_second == p_Other.speed_up_second && opened == p_Other.opened &&
           reputation == p_Other.reputation && reputation_spent == p_Other.reputation_spent &&
           moves == p_Other.moves && perk_levels == p_Other.perk_levels &&
           coins_earned == p_Other.coins_earned && coins_before == p_Other.coins_before;
}

void TownSnapshot::put_back() const {
    if (Manager_GameManager* gm = Manager_GameManager::m_Instance) {
        // The registry goes back before the lots below, because a lot's f_UpdateImage() draws from
        // these entries.
        gm->m_LotName = lot_names;
        gm->m_LotLevels = lot_levels;
        gm->m_LotItems = lot_items;
        gm->m_LotPrices = lot_prices;
        gm->m_PlayerMoney = money;
        // Bounded by both lists: with 4 goods in play and 3 held, the fourth keeps its present
        // amount.
        for (std::size_t k = 0; k < gm->m_ItemProduced.size() && k < goods.size(); ++k) {
            gm->m_ItemProduced[k].m_Amount = goods[k];
        }
        gm->m_CurrentSpeedUpMinute = speed_up_minute;
        gm->m_CurrentSpeedUpSecond = speed_up_second;
        // Only the lots the change redrew are drawn again.
        for (std::size_t i = 0; i < gm->m_LotsList.size() && i < lots.size(); ++i) {
            if (!(LotSnapshot::of(*gm->m_LotsList[i]) == lots[i])) {
                lots[i].put_back(*gm->m_LotsList[i]);
            }
        }
        // The selection goes back last among the manager's values, once the lots it refers to hold
        // their old shops again.
        gm->f_StateStatus(selected_index, selected_level, selecting_state, selected_name,
                          max_level);
    }
    if (Manager_Achievements* achievements = Manager_Achievements::m_Instance) {
        achievements->f_PutBack(opened);
    }
    // A HeldState refers to its part and does not own it, so the parts must outlive the snapshot.
    for (const std::unique_ptr<TownPart::Held>& part : parts) {
        part->f_PutBack();
    }
    if (Manager_Street* street = Manager_Street::m_Instance) {
        // Undoes what f_FinishMove sets in play before its commit: after a failed move with a gain
        // of 5, reputation 25 returns to 20 and the move count drops by one.
        street->m_Reputation = reputation;
        street->m_ReputationSpent = reputation_spent;
        street->m_Moves = moves;
        // The levels return together with m_ReputationSpent, which has to equal the cost of the
        // perks held; f_LoadStreet logs an error when the saved figures disagree.
        for (std::size_t k = 0; k < street->m_Perks.size() && k < perk_levels.size(); ++k) {
            street->m_Perks[k].m_Level = perk_levels[k];
        }
        street->m_CoinsEarned = coins_earned;
        street->m_CoinsBefore = coins_before;
    }
}
