// The town kept on the server as the player sees it: the code for another computer, the code
// typed on this one, and what the server's copy did to the town here.
#pragma once

#include <string>

#include "online/liveness.h"
#include "platform/engine.h"

class Manager_CloudTown : public engine::ComponentBase<Manager_CloudTown> {
  public:
    // Set in the town scene, where the saved game is in use and must not be replaced.
    bool m_TownLoaded = false;
    // The sentence of a town replaced or kept as a backup, over everything until closed.
    engine::GameObject* m_NoticePanel = nullptr;
    engine::Text* m_NoticeText = nullptr;
    // The code asked for on this computer, and what to do with it.
    engine::Text* m_MoveCode = nullptr;
    engine::Text* m_MoveMessage = nullptr;
    // The code typed on the other computer, and the answer to it.
    engine::InputField* m_CodeField = nullptr;
    engine::Text* m_CodeMessage = nullptr;

    // Every frame: keeps the server's copy in step and shows a sentence it has for the player.
    void update() override;
    std::string_view state_name() const override { return "Manager_CloudTown"; }
    void write_state(engine::StateWriter& out) const override;

    void f_AskTransferCode();
    // Once the code is taken the menu starts again, on the account the code belongs to.
    void f_UseTransferCode();
    void f_CloseNotice();

  private:
    Liveness t_Alive;
    bool t_Leaving = false;
};
