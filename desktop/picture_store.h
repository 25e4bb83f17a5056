// Painted pictures kept on disk between runs, so a window opens without painting them again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace desktop {

// One file a picture under <folder>/pictures, named by a hash of its key. A file holds the art's
// version, the key, the size and a checksum of the pixels; one that differs in any of them, is
// short, or cannot be read is taken as missing, and the picture is painted afresh.
class PictureStore {
  public:
    // `folder` is $XDG_CACHE_HOME/shopstreet or the like; problems go to `log` as errors.
    PictureStore(std::filesystem::path folder, engine::Log& log);

    // The folder the desktop game keeps its pictures in: $XDG_CACHE_HOME/shopstreet, else
    // ~/.cache/shopstreet; nothing when neither is known.
    static std::optional<std::filesystem::path> default_folder();

    // Straight-alpha RGBA bytes of the picture `key` at width × height, or nothing.
    std::optional<std::vector<uint8_t>> read(std::string_view key, int width, int height) const;
    // Keeps the picture for the next run; a failure is logged once and the store stops writing.
    void write(std::string_view key, int width, int height, const std::vector<uint8_t>& rgba);

  private:
    std::filesystem::path file_of(std::string_view key) const;
    // Oldest pictures go once the folder holds more than it should (old window sizes).
    void trim();

    std::filesystem::path pictures_;
    engine::Log& log_;
    bool writable_ = true;
};

}  // namespace desktop
