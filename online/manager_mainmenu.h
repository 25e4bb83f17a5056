// The main menu: greets a returning player, registers a first-timer's name, says when offline.
#pragma once

#include <string>

#include "online/liveness.h"
#include "platform/engine.h"

class Manager_MainMenu : public engine::ComponentBase<Manager_MainMenu> {
  public:
    engine::GameObject* m_UsernamePanel = nullptr;
    engine::GameObject* m_ConnectingPanel = nullptr;
    engine::GameObject* m_PrivacyPolicyPanel = nullptr;
    engine::InputField* m_NameRegister = nullptr;
    engine::Text* m_WarningText = nullptr;
    // Under the privacy link: says so when no browser opened it.
    engine::Text* m_LinkNote = nullptr;
    engine::Text* m_WelcomeText = nullptr;
    // The way into the town, offered once the login attempt has ended, no panel asks for the
    // player's attention and the account's town has been looked at, so that an offline player
    // can still play.
    engine::GameObject* m_PlayButton = nullptr;

    void awake() override;
    // Every frame: "Offline Mode" while not logged in, and whether the play button is offered.
    void update() override;
    std::string_view state_name() const override { return "Manager_MainMenu"; }
    void write_state(engine::StateWriter& out) const override;

    void f_OpenRegisterName();
    void f_GettingName();
    void f_NameValidation();
    void f_RegisterNameSuccess();
    // Tells the player why the service refused the name.
    void f_RegisterNameFailed();
    void f_CloseConnecting();
    void f_DeleteSaves();
    void f_ApplicationURL(const std::string& p_URL);
    void f_OpenPanel(engine::GameObject* p_Panel);
    void f_ClosePanel(engine::GameObject* p_Panel);

  private:
    Liveness t_Alive;
};
