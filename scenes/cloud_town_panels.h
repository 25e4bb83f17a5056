// The panels of the town kept on the server: "I have a code" in the main menu, "Move to another
// computer" in the town's settings, and the notice of a town kept as a backup.
#pragma once

#include "platform/engine.h"

class Manager_MenuPanel;

// The menu's button and panel for a code from the other computer, and the notice panel.
void make_code_panels(engine::Scene& scene, engine::GameObject& canvas);

// The settings' button and its page, which asks the server for a code; the page is returned for
// the menu's list of settings pages.
engine::GameObject& make_move_page(engine::Scene& scene, engine::GameObject& settings,
                                   engine::GameObject& base, Manager_MenuPanel& menu);
