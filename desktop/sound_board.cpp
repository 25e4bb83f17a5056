// Synthesises each clip on first use and plays it on a free mixer channel.
#include "desktop/sound_board.h"

#include "desktop/tone_synth.h"

namespace desktop {

namespace {

constexpr int kChannels = 16;

}  // namespace

SoundBoard::SoundBoard() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SoundBoard::~SoundBoard() {
    if (!open_) {
        return;
    }
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundBoard::play(std::string_view clip) {
    if (!open_) {
        return;
    }
    auto it = chunks_.find(std::string(clip));
    if (it == chunks_.end()) {
        const std::vector<uint8_t> wave = wave_file(synthesise(clip));
        SDL_RWops* rw = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
        it = chunks_.emplace(std::string(clip), ChunkHandle(Mix_LoadWAV_RW(rw, 1))).first;
    }
    if (it->second) {
        // With every channel busy the sound is skipped; a burst of coins is no worse for it.
        Mix_PlayChannel(-1, it->second.get(), 0);
    }
}

}  // namespace desktop
