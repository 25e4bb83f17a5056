// The desktop's keys and mouse wheel: each presses what a finger would, by the same rules.
#pragma once

#include "desktop/shortcut_keys.h"
#include "desktop/view_mapping.h"
#include "platform/engine.h"

namespace desktop {

// Presses the control the key stands for, for the window and the driver alike. Esc presses the
// dismiss button of the topmost overlay (nothing for a panel the player must answer), or opens
// the menu when none is up; F3 shows or hides the frame time; Tab moves the focus among the
// controls of the topmost overlay (of the whole screen when none is up) and Return presses it. A
// control that a tap would refuse (hidden, switched off, covered by an overlay) is refused here
// too. Whether anything acted.
bool press_shortcut(engine::Scene& scene, Shortcut key);

// The topmost shown scrolling list whose rect holds the output pixel, or null.
engine::ScrollArea* scroll_area_under_pixel(engine::Scene& scene, const ViewMapping& mapping,
                                            engine::Vector2 pixel);

// One row of that list in output pixels, for turning a drag into rows.
float row_pixels(const engine::ScrollArea& area, const ViewMapping& mapping);

}  // namespace desktop
