// What the game knows about the player across scenes: a first play, and the display name.
#pragma once

#include <optional>
#include <string>

#include "core/account_flags.h"
#include "platform/engine.h"

class Backend;
class Prefs;

// m_FirstTime, true when "FirstTimePlaying" was absent at a start, is cleared by the first
// logged-in play of the town (core/account_flags.h).
class Manager_AccountManager : public engine::ComponentBase<Manager_AccountManager>,
                               public FirstPlayFlag {
  public:
    // The display name as last learnt from the account service; absent until then.
    static std::optional<std::string> m_Username;

    // The saved key of the display name the server last confirmed: a login that finds the
    // account gone (the server lost its records) sends it again.
    static constexpr const char* kConfirmedNameKey = "ConfirmedDisplayName";
    // Keeps a name the server confirmed, and tells the client to send it again should the
    // account turn out new; an absent name keeps the one saved before.
    static void f_KeepConfirmedName(Prefs& p_Prefs, Backend* p_Backend,
                                    const std::optional<std::string>& p_Name);

    void start() override;
    std::string_view state_name() const override { return "Manager_AccountManager"; }
    void write_state(engine::StateWriter& out) const override;
};
