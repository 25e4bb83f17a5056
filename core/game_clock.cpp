// The game clock's class-wide values and the save of the exit time.
#include "core/game_clock.h"

#include <cmath>
#include <string>

#include "core/manager_gamemanager.h"
#include "core/town_part.h"
#include "platform/prefs.h"

// Holds the clock's values for the whole program and saves them as the logout time, followed by
// the town parts' own saves.
float GameClock::m_LoginHour = 0;
float GameClock::m_LoginMinutes = 0;
float GameClock::m_LoginSeconds = 0;
std::optional<double> GameClock::m_LoginUnixTime;
int32_t GameClock::m_OfflineSecond = 0;
bool GameClock::m_TimeCounting = false;
bool GameClock::m_OfflineMeasured = false;

void GameClock::f_SaveExitTime(Prefs& p_Prefs) {
    // Until the clock counts, the logout time already stored stays untouched, and the parts are
    // not saved either.
    if (!m_TimeCounting) {
        return;
    }
    p_Prefs.set_float("m_LogoutHour", m_LoginHour);
    p_Prefs.set_float("m_LogoutMinutes", m_LoginMinutes);
    p_Prefs.set_float("m_LogoutSeconds", m_LoginSeconds);
    // Kept as text because a float cannot hold present-day Unix seconds exactly; 1700000000.9
    // becomes "1700000000", and an unset time overwrites the old one with an empty string.
    p_Prefs.set_string("m_LogoutUnixTime",
                       m_LoginUnixTime
                           ? std::to_string(static_cast<int64_t>(std::floor(*m_LoginUnixTime)))
                           : std::string());
    if (const Manager_GameManager* gm = Manager_GameManager::m_Instance) {
        for (TownPart* part : gm->m_TownParts) {
            part->f_SaveWithClock(p_Prefs);
        }
    }
}
