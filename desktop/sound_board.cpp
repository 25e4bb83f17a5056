// Synthesises each clip on first use and plays it on a free mixer channel.
#include "desktop/sound_board.h"

#include <chrono>

#include "desktop/tone_synth.h"

namespace desktop {

namespace {

constexpr int kChannels = 16;

bool open_device() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    return true;
}

}  // namespace

SoundBoard::SoundBoard() : opening_(std::async(std::launch::async, open_device)) {}

SoundBoard::~SoundBoard() {
    if (!open()) {
        return;
    }
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundBoard::open() {
    if (opening_.valid()) {
        open_ = opening_.get();
    }
    return open_;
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
    if (!open_) {
        return;
    }
    auto it = chunks_.find(clip);
    if (it == chunks_.end()) {
        const std::vector<uint8_t> wave = wave_file(synthesise(clip));
        SDL_RWops* rw = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
        it = chunks_.emplace(clip, ChunkHandle(Mix_LoadWAV_RW(rw, 1))).first;
    }
    if (it->second) {
        // With every channel busy the sound is skipped; a burst of coins is no worse for it.
        Mix_PlayChannel(-1, it->second.get(), 0);
    }
}

}  // namespace desktop
