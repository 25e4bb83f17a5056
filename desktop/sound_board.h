// Plays the clips the game asks for through SDL_mixer, or stays silent without a sound device.
#pragma once

#include <future>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "desktop/sdl_handles.h"

namespace desktop {

class SoundBoard {
  public:
    // Starts opening the sound device on a thread of its own: a sound server can take a tenth of
    // a second to answer, and the window's first frame does not wait for it. Without a device
    // every play is silent.
    SoundBoard();
    // Waits for the device's opening to end, then closes it.
    ~SoundBoard();
    SoundBoard(const SoundBoard&) = delete;
    SoundBoard& operator=(const SoundBoard&) = delete;

    // Whether the device opened, waiting for it to be known.
    bool open();
    // Plays the clip; one asked for while the device is still opening is held (a few at most)
    // and played once it is open.
    void play(std::string_view clip);
    // Plays the held clips if the device has opened since; called once a frame.
    void catch_up();

  private:
    // Whether the device's opening has ended, without waiting for it.
    bool settled();
    void play_now(const std::string& clip);

    std::future<bool> opening_;
    bool open_ = false;
    std::vector<std::string> held_;
    std::unordered_map<std::string, ChunkHandle> chunks_;
};

}  // namespace desktop
