// The login component: the first start's wipe, the login and what it tells the scene.
#include "online/playfab_mainlogin.h"

#include "core/prefs_encoding.h"
#include "online/backend_access.h"
#include "platform/prefs.h"

bool PlayFab_MainLogin::m_LoggedIn = false;

// The wipe and its flag land together: a crash between them must not leave a wiped store
// without the flag, nor a flag over a store that was never wiped.
void PlayFab_MainLogin::awake() {
    Prefs& prefs = engine().prefs();
    if (prefs.has_key("FirstDelete")) {
        return;
    }
    Prefs::Transaction transaction(prefs);
    prefs.delete_all();
    set_bool(prefs, "FirstDelete", true);
    if (!transaction.commit()) {
        engine().log().error(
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
