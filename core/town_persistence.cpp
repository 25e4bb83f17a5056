// Restoring the saved town, saving the lot registry, prices, goods and money, and the saves
// when the application pauses, loses focus or quits.
#include <algorithm>
#include <optional>
#include <string>

#include "core/game_clock.h"
#include "core/manager_gamemanager.h"
#include "core/number_format.h"
#include "core/saved_key.h"
#include "core/shop_kinds.h"
#include "core/shop_price.h"
#include "core/town_part.h"
#include "core/utf16_text.h"
#include "platform/prefs.h"

namespace {

using shop_price::kMostShopsBought;

// A saved text as a log line can carry it: bytes that are not UTF-8 show as U+FFFD.
std::string quoted(std::string_view text) {
    return "\"" + to_utf8(to_utf16(text)) + "\"";
}

// Every value is checked here, once, against what the game could have saved: a lot that is
// neither empty nor a shop of a known kind at a level it has would stall or throw each frame.
void restore_lot(Manager_GameManager& gm, const Prefs& prefs, engine::Log& log,
                 std::size_t p_Index) {
    const std::string index = std::to_string(p_Index);
    const std::string name_key = "LotName" + index;
    const std::string level_key = "LotLevel" + index;
    const std::string item_key = "LotItem" + index;

    const std::string name = prefs.get_string(name_key);
    const bool has_level = prefs.has_key(level_key);
    const int level = prefs.get_int(level_key);
    const std::string level_text = has_level ? std::to_string(level) : "no level";
    const std::string item_text = prefs.get_string(item_key);
    std::optional<e_ItemToProduce> item = item_from_name(item_text);
    if (!item) {
        log.error(item_key + ": " + quoted(item_text) + " names no goods kind; keeping " +
                  std::string(item_name(gm.m_LotItems[p_Index])));
        item = gm.m_LotItems[p_Index];
    }

    auto empty_lot = [&] {
        gm.m_LotName[p_Index] = "Lot";
        gm.m_LotLevels[p_Index] = 0;
        gm.m_LotItems[p_Index] = e_ItemToProduce::None;
    };
    if (name == "Lot") {
        empty_lot();
        if (level != 0) {
            log.error(level_key + ": " + level_text + " on an empty lot; restored as 0");
        }
        return;
    }
    const std::optional<int> top = gm.m_ShopKinds->f_TopLevel(name);
    if (!top) {
        empty_lot();
        log.error(name_key + ": " + quoted(name) + " names no shop; restored as an empty lot");
        return;
    }
    if (!has_level || level < 1) {
        empty_lot();
        log.error(level_key + ": " + level_text + " for a " + name + "; restored as an empty lot");
        return;
    }
    gm.m_LotName[p_Index] = name;
    gm.m_LotItems[p_Index] = *item;
    gm.m_LotLevels[p_Index] = std::min(level, *top);
    if (level > *top) {
        log.error(level_key + ": " + level_text + " is above the " + name + "'s top level " +
                  std::to_string(*top) + "; restored as " + std::to_string(*top));
    }
}

}  // namespace

void Manager_GameManager::f_LoadLotData() {
    Prefs& prefs = engine().prefs();
    engine::Log& log = engine().log();
    if (prefs.has_key("LotName0")) {
        for (std::size_t i = 0; i < m_LotName.size(); ++i) {
            // A save from a smaller town has no entries for the extra lots: they stay empty.
            if (prefs.has_key("LotName" + std::to_string(i))) {
                restore_lot(*this, prefs, log, i);
            }
        }
        for (std::size_t k = 0; k < m_LotPrices.size(); ++k) {
            const std::string key = "LotBought" + std::to_string(k);
            const int bought = read_saved_int(prefs, log, key, m_LotPrices[k].m_Bought);
            if (bought < 0) {
                log.error(key + ": " + std::to_string(bought) + " is below 0; restored as " +
                          std::to_string(m_LotPrices[k].m_Bought));
            } else if (bought > kMostShopsBought) {
                m_LotPrices[k].m_Bought = kMostShopsBought;
                log.error(key + ": " + std::to_string(bought) + " is above " +
                          std::to_string(kMostShopsBought) + "; restored as " +
                          std::to_string(kMostShopsBought));
            } else {
                m_LotPrices[k].m_Bought = bought;
            }
            m_LotPrices[k].m_LotPrice = f_PriceOf(static_cast<int>(k));
        }
        for (std::size_t k = 0; k < m_ItemProduced.size(); ++k) {
            const std::string key = "ItemProduceAmount" + std::to_string(k);
            c_ItemProduced& entry = m_ItemProduced[k];
            const int amount = read_saved_int(prefs, log, key, entry.m_Amount);
            if (amount < 0) {
                log.error(key + ": " + std::to_string(amount) + " is below 0; restored as " +
                          std::to_string(entry.m_Amount));
            } else if (amount > c_ItemProduced::kMostAmount) {
                entry.m_Amount = c_ItemProduced::kMostAmount;
                log.error(key + ": " + std::to_string(amount) + " is above " +
                          std::to_string(c_ItemProduced::kMostAmount) + "; restored as " +
                          std::to_string(c_ItemProduced::kMostAmount));
            } else {
                entry.m_Amount = amount;
            }
        }
        const std::string money =
            read_saved_string(prefs, log, "PlayerMoney", money_text(m_PlayerMoney));
        double parsed = 0;
        if (!parse_money_text(money, parsed)) {
            log.error("PlayerMoney: " + quoted(money) + " is not a number; restored as " +
                      money_text(m_PlayerMoney));
        } else if (parsed < 0) {
            log.error("PlayerMoney: " + money + " is below 0; restored as " +
                      money_text(m_PlayerMoney));
        } else {
            m_PlayerMoney = parsed;
        }
    }
    if (prefs.has_key("MaxSpeedUpMinute")) {
        f_LoadSpeedUpLength();
    }
    if (prefs.has_key("CurrentSpeedUpSecond") && (prefs.get_float("CurrentSpeedUpSecond") > 0 ||
                                                  prefs.get_float("CurrentSpeedUpMinute") > 0)) {
        f_LoadSpeedUp();
    }
}

// The whole town in one transaction: a crash half way must not leave one shop on two lots, or
// none, or a price that does not match the shops bought.
void Manager_GameManager::f_SaveLotData() {
    Prefs::Transaction together(engine().prefs());
    for (std::size_t i = 0; i < m_LotName.size(); ++i) {
        f_SaveLotOnly(static_cast<int>(i));
    }
    for (std::size_t k = 0; k < m_LotPrices.size(); ++k) {
        f_LotPriceOnly(static_cast<int>(k));
    }
    for (std::size_t k = 0; k < m_ItemProduced.size(); ++k) {
        f_ItemProduceOnly(static_cast<int>(k));
    }
    f_WriteMoney();
}

void Manager_GameManager::f_SaveLotOnly(int p_Index) {
    const auto i = static_cast<std::size_t>(p_Index);
    const std::string index = std::to_string(p_Index);
    Prefs& prefs = engine().prefs();
    prefs.set_string("LotName" + index, m_LotName.at(i));
    prefs.set_int("LotLevel" + index, m_LotLevels.at(i));
    prefs.set_string("LotItem" + index, item_name(m_LotItems.at(i)));
}

void Manager_GameManager::f_ItemProduceOnly(int p_Index) {
    engine().prefs().set_int("ItemProduceAmount" + std::to_string(p_Index),
                             m_ItemProduced.at(static_cast<std::size_t>(p_Index)).m_Amount);
}

// The money is restored only along with a saved town ("LotName0"); until the first town is
// saved, the money goes with the whole town, or a crash would lose what was paid or earned.
void Manager_GameManager::f_MoneyOnly() {
    if (!engine().prefs().has_key("LotName0")) {
        f_SaveLotData();
        return;
    }
    f_WriteMoney();
}

void Manager_GameManager::f_WriteMoney() {
    engine().prefs().set_string("PlayerMoney", money_text(m_PlayerMoney));
}

// Between frames, when the player leaves the game for another application.
void Manager_GameManager::on_application_pause(bool paused) {
    if (paused) {
        f_ApplicationSave();
        engine().prefs().checkpoint();
    }
}

// Between frames; losing focus saves through the registered manager.
void Manager_GameManager::on_application_focus(bool focused) {
    if (!focused) {
        m_Instance->f_ApplicationSave();
    }
}

// Between frames, before the application closes.
void Manager_GameManager::on_application_quit() {
    f_ApplicationSave();
    engine().prefs().checkpoint();
}

// The exit time of day lets the next start pay for the time away; the speed-up, the town and
// the parts kept above the core (the missions) are stored as they stand.
void Manager_GameManager::f_ApplicationSave() {
    Prefs& prefs = engine().prefs();
    GameClock::f_SaveExitTime(prefs);
    f_SaveSpeedUp();
    f_SaveCurrentDuration();
    f_SaveLotData();
    for (TownPart* part : m_TownParts) {
        part->f_SaveOnExit();
    }
}
