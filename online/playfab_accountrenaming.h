// Sends the display name the player chose to the account service.
#pragma once

#include <optional>
#include <string>

#include "online/liveness.h"
#include "platform/backend.h"
#include "platform/engine.h"

class c_DisplayNameRequest {
  public:
    std::string m_DisplayName;
};

class PlayFab_AccountRenaming : public engine::ComponentBase<PlayFab_AccountRenaming> {
  public:
    static PlayFab_AccountRenaming* m_Instance;

    c_DisplayNameRequest m_Request;
    engine::Action m_OnRenameSuccess;
    engine::Action m_OnRenameFailed;
    // Why the last update failed, for the menu to put in the player's words; set before
    // m_OnRenameFailed runs.
    std::optional<BackendError> t_LastError;

    void awake() override;
    void on_destroy() override;
    void remap(const engine::CloneMap& map) override;

    // Does nothing at all while the player is not logged in.
    void f_RenameAccount(std::string p_NewName);

  private:
    Liveness t_Alive;
};
