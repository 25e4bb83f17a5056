// The login component: the wipe of a new store, the login and what it tells the scene.
#include "online/playfab_mainlogin.h"

#include "core/prefs_encoding.h"
#include "online/backend_access.h"
#include "online/manager_accountmanager.h"
#include "online/saved_town.h"
#include "platform/prefs.h"

// A store that already holds a saved game was written by a build from before the flag: the
// player updated the game, and the town must survive the update, so only the flag is written.
// Otherwise the wipe and its flag land together: a crash between them must not leave a wiped
// store without the flag, nor a flag over a store that was never wiped.
void PlayFab_MainLogin::awake() {
    Prefs& prefs = engine().prefs();
    engine::Log& log = engine().log();
    if (prefs.has_key("FirstDelete")) {
        return;
    }
    if (holds_saved_town(prefs)) {
        if (set_bool(prefs, "FirstDelete", true)) {
            log.debug("FirstDelete: the saved town from an earlier version was kept");
        } else {
            log.error(
                "FirstDelete: the flag could not be saved; the saved town was kept and is "
                "checked again on the next start");
        }
        return;
    }
    Prefs::Transaction transaction(prefs);
    prefs.delete_all();
    set_bool(prefs, "FirstDelete", true);
    if (!transaction.commit()) {
        log.error(
            "FirstDelete: the first start's clean-up could not be saved; the "
            "saved game was left as it was");
    }
}

void PlayFab_MainLogin::start() {
    Backend* backend = backend_of(*this);
    m_Request.m_CustomId = engine().application().device_unique_identifier;
    m_Request.m_CreateAccount = true;
    if (!backend) {
        f_LoginFailed(kNoServerReport);
        return;
    }
    backend->set_title_id(m_TitleID);
    // Only a device that has played before has a name of its own to keep.
    Prefs& prefs = engine().prefs();
    if (prefs.has_key("FirstTimePlaying")) {
        backend->set_known_display_name(
            prefs.get_string(Manager_AccountManager::kConfirmedNameKey));
    }
    backend->login_with_custom_id(
        m_Request.m_CustomId, m_Request.m_CreateAccount,
        while_alive(t_Alive, [this](const BackendResult<BackendLogin>& r) {
            if (r.ok()) {
                f_LoginSucceeded();
            } else {
                f_LoginFailed(r.error->report);
            }
        }));
}

void PlayFab_MainLogin::f_LoginSucceeded() {
    engine().log().debug("Logged In");
    m_LoggedIn = true;
    m_OnLoginSuccess.invoke();
}

void PlayFab_MainLogin::f_LoginFailed(const std::string& p_Report) {
    log_backend_error(*this, p_Report);
    m_LoggedIn = false;
    m_OnLoginFailed.invoke();
}

void PlayFab_MainLogin::remap(const engine::CloneMap& map) {
    m_OnLoginSuccess.remap(map);
    m_OnLoginFailed.remap(map);
}

// The request is left out: it holds the device's identifier, which is the account's key.
void PlayFab_MainLogin::write_state(engine::StateWriter& out) const {
    out.field("m_LoggedIn", m_LoggedIn);
}
