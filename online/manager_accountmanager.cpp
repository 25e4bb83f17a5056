// The account manager: tells a first play on the device from a returning one.
#include "online/manager_accountmanager.h"

#include "platform/backend.h"
#include "platform/prefs.h"

std::optional<std::string> Manager_AccountManager::m_Username;

void Manager_AccountManager::f_KeepConfirmedName(Prefs& p_Prefs, Backend* p_Backend,
                                                 const std::optional<std::string>& p_Name) {
    if (!p_Name || p_Name->empty()) {
        return;
    }
    if (p_Prefs.get_string(kConfirmedNameKey) != *p_Name) {
        p_Prefs.set_string(kConfirmedNameKey, *p_Name);
    }
    if (p_Backend) {
        p_Backend->set_known_display_name(*p_Name);
    }
}

// Only the key's presence counts; its value is never read.
void Manager_AccountManager::start() {
    if (!engine().prefs().has_key("FirstTimePlaying")) {
        m_FirstTime = true;
    }
}

// An absent name is written as empty text: the service never stores an empty name.
void Manager_AccountManager::write_state(engine::StateWriter& out) const {
    out.field("m_FirstTime", m_FirstTime);
    out.field("m_Username", m_Username.value_or(std::string()));
}
