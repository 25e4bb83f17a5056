// The game's keyboard shortcuts and their names, shared by the window and the script driver.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace desktop {

enum class Shortcut {
    Escape,
    BuyShop0,
    BuyShop1,
    BuyShop2,
    Demolish,
    SpeedUp,
    PowerUps,
    Missions,
    Leaderboard,
    FrameTime,
    // Tab: the focus moves to the next control of the topmost panel (of the screen when none is
    // up); Return presses the control it is on.
    FocusNext,
    PressFocused,
};

// The key a script's `key NAME` line names ("Escape", "1", "D", "F3"...), or nothing. Header
// only, so the script parser checks names without the window's libraries.
inline std::optional<Shortcut> shortcut_named(std::string_view name) {
    constexpr std::pair<std::string_view, Shortcut> kNames[] = {
        {"Escape", Shortcut::Escape}, {"1", Shortcut::BuyShop0},
        {"2", Shortcut::BuyShop1},    {"3", Shortcut::BuyShop2},
        {"D", Shortcut::Demolish},    {"S", Shortcut::SpeedUp},
        {"P", Shortcut::PowerUps},    {"M", Shortcut::Missions},
        {"L", Shortcut::Leaderboard}, {"F3", Shortcut::FrameTime},
        {"Tab", Shortcut::FocusNext}, {"Return", Shortcut::PressFocused},
    };
    for (const auto& [n, key] : kNames) {
        if (n == name) {
            return key;
        }
    }
    return std::nullopt;
}

}  // namespace desktop
