// What the game knows about the player across scenes: a first play, and the display name.
#pragma once

#include <optional>
#include <string>

#include "platform/engine.h"

class Manager_AccountManager : public engine::ComponentBase<Manager_AccountManager> {
  public:
    // True when "FirstTimePlaying" was absent at a start; the first logged-in play clears it.
    static bool m_FirstTime;
    // The display name as last learnt from the account service; absent until then.
    static std::optional<std::string> m_Username;

    void start() override;
    std::string_view state_name() const override { return "Manager_AccountManager"; }
    void write_state(engine::StateWriter& out) const override;
};
