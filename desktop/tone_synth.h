// The game's sounds, made from tones: a coin's ding, a merge's rising notes, a tap's click.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace desktop {

inline constexpr int kSampleRate = 44100;

// Mono 16-bit samples at kSampleRate for a clip name; a soft blip for names it does not know.
std::vector<int16_t> synthesise(std::string_view clip);

// The samples wrapped as an in-memory RIFF/WAVE file, which SDL_mixer converts on load.
std::vector<uint8_t> wave_file(const std::vector<int16_t>& samples);

}  // namespace desktop
