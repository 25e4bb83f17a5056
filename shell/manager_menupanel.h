// The in-game menu: its pages and tabs, the settings sub-pages, the rating link and the wipe.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

class Manager_MenuPanel : public engine::ComponentBase<Manager_MenuPanel> {
  public:
    static constexpr const char* kNoBrowser = "No browser opened: the address is on the clipboard.";
    // Under the settings' links: says so when no browser opened the address.
    engine::Text* m_LinkNote = nullptr;
    // Pages of the menu; entry 0 is its base page.
    std::vector<engine::GameObject*> m_Menus;
    // Parent of the shopper roster rows.
    engine::GameObject* m_PeopleContainer = nullptr;
    // Pages of the settings page; entry 0 is its base page.
    std::vector<engine::GameObject*> m_OpenMenu2;

    void f_OpenMenu(engine::GameObject* p_Open);
    void f_OpenMenuPanel(engine::GameObject* p_Open);
    void f_OpenMenu2(engine::GameObject* p_Open);
    void f_OpenMenuPanel2(engine::GameObject* p_Open);
    void f_CloseMenuPanel(engine::GameObject* p_Close);
    // Switches every roster row on; each row hides itself again while its shop kind is unopened.
    void f_CheckPeople();
    // Opens the address; when no browser opens, `m_LinkNote` says so (the desktop has put the
    // address on the clipboard).
    void f_ApplicationURL(const std::string& p_URL);
    // Erases every saved value but the settings and starts the town afresh; reached only
    // through the confirmation panel, so one stray tap never erases a town.
    void f_DeleteSaves();
};
