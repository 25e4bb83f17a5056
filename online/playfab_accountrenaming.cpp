// The display-name update and what it tells the menu.
#include "online/playfab_accountrenaming.h"

#include "online/backend_access.h"
#include "online/manager_accountmanager.h"
#include "online/playfab_mainlogin.h"

PlayFab_AccountRenaming* PlayFab_AccountRenaming::m_Instance = nullptr;

void PlayFab_AccountRenaming::awake() {
    m_Instance = this;
}

// Another component may have taken the pointer since this one woke, so it is cleared only if it is
// still this one's.
void PlayFab_AccountRenaming::on_destroy() {
    if (m_Instance == this) {
        m_Instance = nullptr;
    }
}

void PlayFab_AccountRenaming::remap(const engine::CloneMap& map) {
    m_OnRenameSuccess.remap(map);
    m_OnRenameFailed.remap(map);
}

void PlayFab_AccountRenaming::f_RenameAccount(std::string p_NewName) {
    Backend* backend = backend_of(*this);
    // Neither action runs on this path, so a caller must not count on an answer to every call.
    if (!PlayFab_MainLogin::m_LoggedIn || !backend) {
        return;
    }
    // The name is moved into the request, so from here on it is read from m_Request and no longer
    // from p_NewName.
    m_Request.m_DisplayName = std::move(p_NewName);
    backend->update_display_name(m_Request.m_DisplayName,
                                 while_alive(t_Alive, [this](const BackendResult<std::string>& r) {
                                     if (r.ok()) {
                                         engine().log().debug("New Name : " + r.value);
                                         // Takes the name from the service's answer, not the one
                                         // sent, so the game shows what the service holds.
                                         Manager_AccountManager::m_Username = r.value;
                                         Manager_AccountManager::f_KeepConfirmedName(
                                             engine().prefs(), backend_of(*this), r.value);
                                         // Cleared before the success listeners run, so none of
                                         // them finds the reason of an earlier refusal.
                                         t_LastError.reset();
                                         m_OnRenameSuccess.invoke();
                                     } else {
                                         log_backend_error(*this, r.error->report);
                                         t_LastError = r.error;
                                         m_OnRenameFailed.invoke();
                                     }
                                 }));
}
