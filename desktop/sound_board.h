// Plays the clips the game asks for through SDL_mixer, or stays silent without a sound device.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "desktop/sdl_handles.h"

namespace desktop {

class SoundBoard {
  public:
    // Opens the sound device; without one every play is silent.
    SoundBoard();
    ~SoundBoard();
    SoundBoard(const SoundBoard&) = delete;
    SoundBoard& operator=(const SoundBoard&) = delete;

    bool open() const { return open_; }
    void play(std::string_view clip);

  private:
    bool open_ = false;
    std::unordered_map<std::string, ChunkHandle> chunks_;
};

}  // namespace desktop
