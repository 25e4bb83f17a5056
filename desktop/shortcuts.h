// The desktop's keys and mouse wheel: each presses what a finger would, by the same rules.
#pragma once

#include "desktop/view_mapping.h"
#include "platform/engine.h"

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
};

// Presses the control the key stands for; Esc closes the topmost open panel, or opens the menu
// when none is open. A control that a tap would refuse (hidden, switched off, covered by its
// own rules) is refused here too. Whether anything was pressed.
bool press_shortcut(engine::Scene& scene, Shortcut key);

// The topmost shown scrolling list whose rect holds the output pixel, or null.
engine::ScrollArea* scroll_area_under_pixel(engine::Scene& scene, const ViewMapping& mapping,
                                            engine::Vector2 pixel);

// One row of that list in output pixels, for turning a drag into rows.
float row_pixels(const engine::ScrollArea& area, const ViewMapping& mapping);

}  // namespace desktop
