// Restoring the saved town, saving the lot registry, prices, goods and money, and the saves
// when the application pauses, loses focus or quits.
#include <string>

#include "core/manager_gamemanager.h"
#include "core/number_format.h"
#include "missions/manager_mission.h"
#include "platform/prefs.h"
#include "time/manager_timestamp.h"

void Manager_GameManager::f_LoadLotData() {
    Prefs& prefs = engine().prefs();
    engine::Log& log = engine().log();
    if (prefs.has_key("LotName0")) {
        for (std::size_t i = 0; i < m_LotName.size(); ++i) {
            const std::string index = std::to_string(i);
            // A save from a smaller town has no entries for the extra lots: they stay empty.
            if (!prefs.has_key("LotName" + index)) {
                continue;
            }
            m_LotName[i] = prefs.get_string("LotName" + index);
            const std::string item_key = "LotItem" + index;
            const std::string item_text = prefs.get_string(item_key);
            if (const auto item = item_from_name(item_text)) {
                m_LotItems[i] = *item;
            } else {
                log.error(item_key + ": \"" + item_text + "\" names no goods kind; keeping " +
                          std::string(item_name(m_LotItems[i])));
            }
            m_LotLevels[i] = prefs.get_int("LotLevel" + index);
        }
        for (std::size_t k = 0; k < m_LotPrices.size(); ++k) {
            m_LotPrices[k].m_Bought = prefs.get_int("LotBought" + std::to_string(k));
            m_LotPrices[k].m_LotPrice = f_PriceOf(static_cast<int>(k));
        }
        for (std::size_t k = 0; k < m_ItemProduced.size(); ++k) {
            m_ItemProduced[k].m_Amount = prefs.get_int("ItemProduceAmount" + std::to_string(k));
        }
        const std::string money = prefs.get_string("PlayerMoney");
        if (!parse_money_text(money, m_PlayerMoney)) {
            log.error("PlayerMoney: \"" + money + "\" is not a number; keeping " +
                      money_text(m_PlayerMoney));
        }
    }
    if (prefs.has_key("MaxSpeedUpMinute")) {
        m_MaxSpeedUpMinute = prefs.get_float("MaxSpeedUpMinute");
        m_MaxSpeedUpSecond = prefs.get_float("MaxSpeedUpSecond");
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
}

// The exit time of day lets the next start pay for the time away; the speed-up, the town and
// the missions are stored as they stand.
void Manager_GameManager::f_ApplicationSave() {
    Prefs& prefs = engine().prefs();
    prefs.set_float("m_LogoutHour", Manager_TimeStamp::m_LoginHour);
    prefs.set_float("m_LogoutMinutes", Manager_TimeStamp::m_LoginMinutes);
    prefs.set_float("m_LogoutSeconds", Manager_TimeStamp::m_LoginSeconds);
    f_SaveSpeedUp();
    f_SaveCurrentDuration();
    f_SaveLotData();
    if (Manager_Mission::m_Instace) {
        Manager_Mission::m_Instace->f_SavingCurrentTime();
        Manager_Mission::m_Instace->f_SavingMissionsManager();
    }
}
