// The game manager's first-play check: once a first play is logged in, it is remembered.
#include "core/manager_gamemanager.h"
#include "core/prefs_encoding.h"
#include "online/manager_accountmanager.h"
#include "online/playfab_mainlogin.h"
#include "platform/prefs.h"

// Runs every frame until it has acted once in this scene. No income is paid on the first play;
// a returning player's time away is paid for by the offline income once the clock knows it.
void Manager_GameManager::f_OfflineLoad() {
    if (!PlayFab_MainLogin::m_LoggedIn || m_OfflineIncome) {
        return;
    }
    if (Manager_AccountManager::m_FirstTime) {
        Manager_AccountManager::m_FirstTime = false;
        set_bool(engine().prefs(), "FirstTimePlaying", false);
        if (m_HowToPlay) {
            m_HowToPlay->set_active(true);
        }
        m_OfflineIncome = true;
    }
}
