// Plays the clips the game asks for through SDL_mixer, or stays silent without a sound device.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace desktop {

class SoundBoard {
  public:
    // Starts opening the sound device on a thread of its own: SDL_mixer and its dozen libraries
    // load there, and a sound server can take a tenth of a second to answer, none of which the
    // window's first frame waits for. Without the mixer or a device every play is silent.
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

    // SDL_mixer's calls the board makes, looked up when its library loads.
    struct Mixer;

  private:
    // Whether the device's opening has ended, without waiting for it.
    bool settled();
    void play_now(const std::string& clip);

    std::future<std::unique_ptr<const Mixer>> opening_;
    // Null until the device is open, and without one.
    std::unique_ptr<const Mixer> mixer_;
    std::vector<std::string> held_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace desktop
