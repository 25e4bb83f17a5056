// The rating prompt's timing and its reward.
#include "shell/rate_manager.h"

#include "core/manager_gamemanager.h"
#include "core/prefs_encoding.h"
#include "core/saved_key.h"
#include "platform/prefs.h"

void Rate_Manager::start() {
    m_GameRated = read_saved_int(engine().prefs(), engine().log(), "GameIsRated", 0) == 1;
    m_CurrentTimeSpend = 0;
}

void Rate_Manager::update() {
    if (m_GameRated) {
        return;
    }
    m_CurrentTimeSpend += engine().time().delta_time();
    // A prompt that comes due while the player is busy with another panel, the tutorial or a
    // video waits until that closes, so it is never shown where it cannot be seen.
    if (m_CurrentTimeSpend >= m_MinimumTimeSpend && m_RateContainer != nullptr &&
        !m_RateContainer->active_self() && engine::topmost_overlay(scene()) == nullptr) {
        m_RateContainer->set_active(true);
    }
}

std::string Rate_Manager::f_StoreAddress() const {
    return m_StoreHost + "/store/apps/details?id=" + m_StoreAppId + "&hl=en";
}

// The reward and the flag that stops it being paid again land together: a crash right after
// the tap keeps both or neither, never the flag without the coins.
void Rate_Manager::f_OpenPlayStore() {
    if (engine().application().open_url) {
        engine().application().open_url(f_StoreAddress());
    }
    Manager_GameManager* gm = Manager_GameManager::m_Instance;
    Prefs& prefs = engine().prefs();
    Prefs::Transaction together(prefs);
    set_bool(prefs, "GameIsRated", true);
    if (gm != nullptr && !m_GameRated) {
        gm->f_AddMoney(static_cast<double>(m_CoinReward), "the rating reward");
        gm->f_MoneyOnly();
    }
    if (!together.commit()) {
        engine().log().error(
            "GameIsRated: the reward could not be saved; it is kept for this "
            "session and saved with the next save");
    }
    // Paid once per session even when the store refused the write, so the prompt cannot pay
    // twice before the next save.
    m_GameRated = true;
    if (m_RateContainer != nullptr) {
        m_RateContainer->set_active(false);
    }
}

void Rate_Manager::f_CloseRatePanel() {
    m_CurrentTimeSpend = 0;
    m_MinimumTimeSpend = m_SecondMinimumTimeSpend;
    if (m_RateContainer != nullptr) {
        m_RateContainer->set_active(false);
    }
}

void Rate_Manager::write_state(engine::StateWriter& out) const {
    out.field("m_MinimumTimeSpend", m_MinimumTimeSpend);
    out.field("m_SecondMinimumTimeSpend", m_SecondMinimumTimeSpend);
    out.field("m_CurrentTimeSpend", m_CurrentTimeSpend);
    out.field("m_CoinReward", m_CoinReward);
    out.field("m_GameRated", m_GameRated);
    out.field("m_PromptShown", m_RateContainer != nullptr && m_RateContainer->active_self());
}
