// Sharing on the desktop: the screen saved as a PNG in the player's pictures folder, the boast
// line and the file's path on the clipboard; and web addresses handed to the desktop's opener.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/share.h"

namespace desktop {

class DesktopShare final : public Share {
  public:
    explicit DesktopShare(engine::Engine& engine) : engine_(engine) {}
    Result share_screenshot(const std::string& text,
                            const std::vector<std::string>& excluded) override;

  private:
    engine::Engine& engine_;
};

// The player's pictures folder: what `xdg-user-dir PICTURES` names, else ~/Pictures; empty when
// there is no home folder to put it in.
std::string pictures_folder();

// Hands an http or https address to xdg-open; anything else is refused and logged. When no
// opener can be started the address goes on the clipboard (with a window) for the player to
// paste; false then, and for a refused address.
bool open_url(engine::Log& log, const std::string& url);

}  // namespace desktop
