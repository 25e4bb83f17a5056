// Logs the device in to the account service, and clears a new device's store on its first start.
#pragma once

#include <string>

#include "core/account_flags.h"
#include "online/liveness.h"
#include "platform/engine.h"

class c_LoginRequest {
  public:
    std::string m_CustomId;
    bool m_CreateAccount = false;
};

// m_LoggedIn, true after a successful login, false after a failed one, survives scene changes
// and is read by the town (core/account_flags.h).
class PlayFab_MainLogin : public engine::ComponentBase<PlayFab_MainLogin>, public LoginFlag {
  public:
    std::string m_TitleID;
    c_LoginRequest m_Request;
    engine::Action m_OnLoginSuccess;
    engine::Action m_OnLoginFailed;

    // Creation: the one-time wipe of a store with no saved game, before any other component of
    // the scene restores its data.
    void awake() override;
    // Start: sends the login with the device's identifier.
    void start() override;
    void remap(const engine::CloneMap& map) override;
    std::string_view state_name() const override { return "PlayFab_MainLogin"; }
    void write_state(engine::StateWriter& out) const override;

  private:
    void f_LoginSucceeded();
    void f_LoginFailed(const std::string& p_Report);

    Liveness t_Alive;
};
