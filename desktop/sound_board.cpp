// Loads SDL_mixer, synthesises each clip on first use and plays it on a free mixer channel.
#include "desktop/sound_board.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <chrono>

#include "desktop/tone_synth.h"

namespace desktop {

struct SoundBoard::Mixer {
    decltype(&Mix_OpenAudio) open_audio = nullptr;
    decltype(&Mix_AllocateChannels) allocate_channels = nullptr;
    decltype(&Mix_LoadWAV_RW) load_wav = nullptr;
    decltype(&Mix_PlayChannel) play_channel = nullptr;
    decltype(&Mix_HaltChannel) halt_channel = nullptr;
    decltype(&Mix_FreeChunk) free_chunk = nullptr;
    decltype(&Mix_CloseAudio) close_audio = nullptr;
};

namespace {

constexpr int kChannels = 16;
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

template <typename Function>
bool look_up(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// SDL_mixer from the system, loaded by hand: linked into the game, it and the libraries it
// brings along (MIDI, module and compressed formats the game never plays) would load before
// main() and hold up the window. It stays loaded once loaded.
std::unique_ptr<SoundBoard::Mixer> load_mixer() {
    void* library = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        return nullptr;
    }
    auto mixer = std::make_unique<SoundBoard::Mixer>();
    if (!look_up(library, "Mix_OpenAudio", mixer->open_audio) ||
        !look_up(library, "Mix_AllocateChannels", mixer->allocate_channels) ||
        !look_up(library, "Mix_LoadWAV_RW", mixer->load_wav) ||
        !look_up(library, "Mix_PlayChannel", mixer->play_channel) ||
        !look_up(library, "Mix_HaltChannel", mixer->halt_channel) ||
        !look_up(library, "Mix_FreeChunk", mixer->free_chunk) ||
        !look_up(library, "Mix_CloseAudio", mixer->close_audio)) {
        return nullptr;
    }
    return mixer;
}

std::unique_ptr<const SoundBoard::Mixer> open_mixer() {
    std::unique_ptr<SoundBoard::Mixer> mixer = load_mixer();
    if (!mixer || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    if (mixer->open_audio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mixer->allocate_channels(kChannels);
    return mixer;
}

// Runs on the board's own thread, which SDL did not start: what SDL keeps for the thread (its
// error text, set while it tries one sound driver after another) is let go as it ends.
std::unique_ptr<const SoundBoard::Mixer> open_device() {
    std::unique_ptr<const SoundBoard::Mixer> mixer = open_mixer();
    SDL_TLSCleanup();
    return mixer;
}

}  // namespace

SoundBoard::SoundBoard() : opening_(std::async(std::launch::async, open_device)) {}

SoundBoard::~SoundBoard() {
    if (!open()) {
        return;
    }
    mixer_->halt_channel(-1);
    for (const auto& [clip, chunk] : chunks_) {
        if (chunk) {
            mixer_->free_chunk(chunk);
        }
    }
    mixer_->close_audio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundBoard::open() {
    if (opening_.valid()) {
        mixer_ = opening_.get();
    }
    return mixer_ != nullptr;
}

bool SoundBoard::settled() {
    if (opening_.valid() &&
        opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return false;
    }
    open();
    return true;
}

void SoundBoard::play(std::string_view clip) {
    if (!settled()) {
        // As many as the channels could play together: more would be skipped on a device too.
        if (held_.size() < static_cast<std::size_t>(kChannels)) {
            held_.emplace_back(clip);
        }
        return;
    }
    catch_up();
    play_now(std::string(clip));
}

void SoundBoard::catch_up() {
    if (held_.empty() || !settled()) {
        return;
    }
    for (const std::string& clip : held_) {
        play_now(clip);
    }
    held_.clear();
}

void SoundBoard::play_now(const std::string& clip) {
    if (!mixer_) {
        return;
    }
    auto it = chunks_.find(clip);
    if (it == chunks_.end()) {
        const std::vector<uint8_t> wave = wave_file(synthesise(clip));
        SDL_RWops* rw = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
        it = chunks_.emplace(clip, mixer_->load_wav(rw, 1)).first;
    }
    if (it->second) {
        // With every channel busy the sound is skipped; a burst of coins is no worse for it.
        mixer_->play_channel(-1, it->second, 0);
    }
}

}  // namespace desktop
