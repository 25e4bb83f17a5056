// Sampling the town's income, money and shops bought each frame of the game clock.
#include "stats/manager_statistics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/manager_gamemanager.h"
#include "time/manager_timestamp.h"

void Manager_Statistics::awake() {
    m_History.f_Load(engine().prefs(), engine().log());
}

// A rise of the money is income, as purchases only lower it; but the pay for time away opens
// the offline panel and its doubling closes it, and that is not what the town earned in the
// minute, so a rise in a frame where the panel opens or closes is left out.
void Manager_Statistics::update() {
    const Manager_GameManager* gm = Manager_GameManager::m_Instance;
    if (gm == nullptr || !Manager_TimeStamp::m_TimeCounting ||
        !Manager_TimeStamp::m_LoginUnixTime) {
        t_LastMoney = -1;
        return;
    }
    const bool offline_shown = gm->m_OfflineCanvas && gm->m_OfflineCanvas->active_self();
    const double money = gm->m_PlayerMoney;
    double income = 0;
    if (t_LastMoney >= 0 && money > t_LastMoney && offline_shown == t_OfflineShown) {
        income = money - t_LastMoney;
    }
    t_LastMoney = money;
    t_OfflineShown = offline_shown;
    int64_t shops = 0;
    for (const c_LotPrices& prices : gm->m_LotPrices) {
        shops += prices.m_Bought;
    }
    const auto minute = static_cast<int64_t>(std::floor(*Manager_TimeStamp::m_LoginUnixTime / 60));
    const std::size_t dropped = m_History.f_Record(
        minute, income, money,
        static_cast<int32_t>(std::min<int64_t>(shops, stats_blocks::kMostShops)));
    if (dropped > 0 && !t_DropLogged) {
        t_DropLogged = true;
        engine().log().error("Statistics: " + std::to_string(dropped) +
                             " samples lay after the clock's minute " + std::to_string(minute) +
                             " and were dropped");
    }
}

std::unique_ptr<TownPart::Held> Manager_Statistics::f_Hold() {
    const auto put_back = [](Manager_Statistics& p_Statistics,
                             const c_StatsHistory::c_Unsaved& p_Unsaved) {
        p_Statistics.m_History.f_SetUnsaved(p_Unsaved);
    };
    return std::make_unique<HeldState<Manager_Statistics, c_StatsHistory::c_Unsaved>>(
        *this, m_History.f_Unsaved(), put_back);
}

// Only into this town's own store: where towns run side by side, another town's clock may save.
void Manager_Statistics::f_SaveWithClock(Prefs& p_Prefs) {
    if (&p_Prefs == &engine().prefs()) {
        m_History.f_SaveChanged(p_Prefs);
    }
}

std::optional<int64_t> Manager_Statistics::f_NowMinute() const {
    if (Manager_TimeStamp::m_TimeCounting && Manager_TimeStamp::m_LoginUnixTime) {
        return static_cast<int64_t>(std::floor(*Manager_TimeStamp::m_LoginUnixTime / 60));
    }
    int64_t last = -1;
    if (!m_History.m_Hours.empty()) {
        last = m_History.m_Hours.back().m_Hour * 60 + 59;
    }
    if (!m_History.m_Minutes.empty()) {
        last = std::max(last, m_History.m_Minutes.back().m_Minute);
    }
    return last >= 0 ? std::optional<int64_t>(last) : std::nullopt;
}

void Manager_Statistics::write_state(engine::StateWriter& out) const {
    out.field("m_MinuteSamples", static_cast<int64_t>(m_History.m_Minutes.size()));
    out.field("m_HourSamples", static_cast<int64_t>(m_History.m_Hours.size()));
    if (!m_History.m_Minutes.empty()) {
        const c_MinuteSample& last = m_History.m_Minutes.back();
        out.field("m_LastMinute", last.m_Minute);
        out.field("m_LastIncome", last.m_Income);
        out.field("m_LastMoney", last.m_Money);
        out.field("m_LastShops", last.m_Shops);
    }
}
