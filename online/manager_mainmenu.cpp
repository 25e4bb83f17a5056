// The main menu's greeting, name registration, panels and saves deletion.
#include "online/manager_mainmenu.h"

#include "core/utf16_text.h"
#include "online/backend_access.h"
#include "online/manager_accountmanager.h"
#include "online/playfab_accountrenaming.h"
#include "online/playfab_mainlogin.h"
#include "platform/cloud_town.h"
#include "platform/prefs.h"

namespace {

// A panel that is not set counts as hidden, so it never holds back the play button.
bool shown(const engine::GameObject* panel) {
    return panel && panel->active_self();
}

// The service's refusal of a name, in words the player can act on.
const char* refusal_words(const BackendError& error) {
    // Kinds not listed here fall to the default and are told to the player as a connection
    // problem; the log gets the service's own report from the rename callback.
    switch (error.kind) {
        case BackendErrorKind::NameNotAvailable:
            return "That name is taken";
        case BackendErrorKind::InvalidParameter:
        case BackendErrorKind::RequestTooLarge:
            return "Names are 3 to 25 letters";
        case BackendErrorKind::TooManyRequests:
            return "Too many tries, wait a moment";
        default:
            return "No connection, try again later";
    }
}

}  // namespace

// The label stays empty until update finds the player logged out or the account's answer brings a
// greeting.
void Manager_MainMenu::awake() {
    if (m_WelcomeText) {
        m_WelcomeText->text.clear();
    }
}

void Manager_MainMenu::update() {
    // Written again on each frame while logged out. Once the player is logged in this method
    // leaves the label alone, so the text stays until f_OpenRegisterName clears it or
    // f_GettingName greets the player.
    if (!PlayFab_MainLogin::m_LoggedIn && m_WelcomeText) {
        m_WelcomeText->text = "Offline Mode";
    }
    // The town waits for the first look at the account's town, which may replace this one.
    const CloudTown* cloud = engine().services().cloud_town;
    if (m_PlayButton) {
        // Set afresh on each frame, so a change made to the button elsewhere lasts only until the
        // next update. Without a cloud town there is nothing to wait for, and the panels alone
        // decide.
        m_PlayButton->set_active(!shown(m_ConnectingPanel) && !shown(m_UsernamePanel) &&
                                 !shown(m_PrivacyPolicyPanel) && !(cloud && cloud->busy()));
    }
}

void Manager_MainMenu::write_state(engine::StateWriter& out) const {
    out.field("m_WelcomeText", m_WelcomeText ? m_WelcomeText->text : std::string());
    out.field("m_WarningText", m_WarningText ? m_WarningText->text : std::string());
}

// A returning player goes straight to the name lookup, while a first play gets the name panel,
// which also keeps the play button hidden until it is closed.
void Manager_MainMenu::f_OpenRegisterName() {
    if (!Manager_AccountManager::m_FirstTime) {
        f_GettingName();
        return;
    }
    if (m_WelcomeText) {
        m_WelcomeText->text.clear();
    }
    f_OpenPanel(m_UsernamePanel);
}

// The greeting appears only when the answer arrives. If there is no backend or the call fails, the
// label keeps its text and the log has the reason.
void Manager_MainMenu::f_GettingName() {
    Backend* backend = backend_of(*this);
    if (!backend) {
        log_backend_error(*this, kNoServerReport);
        return;
    }
    backend->get_account_info(while_alive(t_Alive, [this](const BackendResult<BackendAccount>& r) {
        if (!r.ok()) {
            log_backend_error(*this, r.error->report);
            return;
        }
        // An account without a name makes m_Username absent, while the call that follows leaves
        // the name saved on the device as it was.
        Manager_AccountManager::m_Username = r.value.display_name;
        Manager_AccountManager::f_KeepConfirmedName(engine().prefs(), backend_of(*this),
                                                    r.value.display_name);
        if (m_WelcomeText) {
            m_WelcomeText->text = "Welcome back, " + r.value.display_name.value_or(std::string());
        }
    }));
}

// Only the length counts, in UTF-16 units; the service applies its own rules to the rest.
void Manager_MainMenu::f_NameValidation() {
    const std::string name = m_NameRegister ? m_NameRegister->text : std::string();
    // At least three units are needed: "Al" has 2 and gets the warning, "Ann" has 3 and is sent. A
    // character outside the basic plane counts as two units, so one of those plus a single letter
    // passes.
    if (utf16_length(name) > 2) {
        // A warning about an earlier try no longer holds for this name.
        if (m_WarningText) {
            m_WarningText->text.clear();
        }
        if (PlayFab_AccountRenaming::m_Instance) {
            PlayFab_AccountRenaming::m_Instance->f_RenameAccount(name);
        }
    } else if (m_WarningText) {
        m_WarningText->text = "Min. 3 Alphabet !";
    }
}

// The privacy panel opens before the name panel closes, so one of them is shown throughout and the
// play button stays hidden across the switch.
void Manager_MainMenu::f_RegisterNameSuccess() {
    f_OpenPanel(m_PrivacyPolicyPanel);
    f_ClosePanel(m_UsernamePanel);
}

void Manager_MainMenu::f_RegisterNameFailed() {
    const PlayFab_AccountRenaming* renaming = PlayFab_AccountRenaming::m_Instance;
    // The reason is read from the renaming component, so t_LastError must be set before this runs.
    // Without one the warning keeps its text.
    if (m_WarningText && renaming && renaming->t_LastError) {
        m_WarningText->text = refusal_words(*renaming->t_LastError);
    }
}

// Lifts one of the conditions that hide the play button; update takes it up on its next run.
void Manager_MainMenu::f_CloseConnecting() {
    f_ClosePanel(m_ConnectingPanel);
}

// Empties the whole store, the confirmed name and "FirstTimePlaying" included, so the next start
// of the account manager finds a first play. The m_FirstTime and m_Username held in memory are not
// touched.
void Manager_MainMenu::f_DeleteSaves() {
    engine().prefs().delete_all();
}

void Manager_MainMenu::f_ApplicationURL(const std::string& p_URL) {
    // open_url may be unset, so it is tested before it is called, and an unset one counts as a
    // link that did not open.
    const bool opened = engine().application().open_url && engine().application().open_url(p_URL);
    if (m_LinkNote) {
        // Rewritten on each try, so a link that opens clears the note left by one that did not.
        m_LinkNote->text = opened ? "" : "No browser opened: the address is on the clipboard.";
    }
}

void Manager_MainMenu::f_OpenPanel(engine::GameObject* p_Panel) {
    if (p_Panel) {
        p_Panel->set_active(true);
    }
}

void Manager_MainMenu::f_ClosePanel(engine::GameObject* p_Panel) {
    if (p_Panel) {
        p_Panel->set_active(false);
    }
}
