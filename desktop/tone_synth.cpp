// Notes with soft attacks and bell-like decays, laid end to end or over each other.
#include "desktop/tone_synth.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace desktop {

namespace {

// Makes a clip out of a short list of notes chosen by name. The notes are summed as floats into
// one buffer that grows as needed, and the finished mix is limited and scaled to 16-bit samples. A
// separate step puts a WAV header in front of such samples. Nothing is kept between calls, so the
// same name gives the same samples.
constexpr float kPi = 3.14159265f;

struct Note {
    float start;     // seconds
    float length;    // seconds
    float pitch;     // hertz
    float loudness;  // 0 to 1
};

// A sine with a touch of its octave for brightness, a 5 ms attack and an exponential decay.
void add_note(std::vector<float>& mix, const Note& n) {
    const auto first = static_cast<std::size_t>(n.start * kSampleRate);
    const auto count = static_cast<std::size_t>(n.length * kSampleRate);
    // Notes may overlap, so the mix grows just when this note ends later than the ones before, and
    // new samples start at zero to be added to. For "coin" the first note fills about 3528 samples
    // and the second takes the mix to about 16317.
    if (mix.size() < first + count) {
        mix.resize(first + count, 0.0f);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float attack = std::min(1.0f, t / 0.005f);
        // Scaled by the note's length, so short and long notes alike fall to e^-4.5, about 1%; the
        // tail below takes the last 10 ms down to zero, as a sudden stop would click.
        const float decay = std::exp(-4.5f * t / n.length);
        const float tail = std::min(1.0f, (n.length - t) / 0.01f);
        const float wave = std::sin(2 * kPi * n.pitch * t) + 0.3f * std::sin(4 * kPi * n.pitch * t);
        mix[first + i] += n.loudness * attack * decay * tail * wave;
    }
}

// Within a melody the next note starts 10 to 30 ms before the last one ends, so no silence falls
// between them; notes with the same start sound as a chord.
std::vector<Note> score(std::string_view clip) {
    if (clip == "coin") {
        return {{0, 0.08f, 987.8f, 0.5f}, {0.07f, 0.3f, 1318.5f, 0.55f}};
    }
    if (clip == "merge") {
        return {
            {0, 0.12f, 523.3f, 0.45f}, {0.09f, 0.12f, 659.3f, 0.45f}, {0.18f, 0.3f, 784.0f, 0.5f}};
    }
    if (clip == "combine") {
        return {{0, 0.12f, 523.3f, 0.4f},
                {0.09f, 0.12f, 659.3f, 0.4f},
                {0.18f, 0.12f, 784.0f, 0.4f},
                {0.27f, 0.45f, 1046.5f, 0.45f},
                {0.27f, 0.45f, 1568.0f, 0.2f}};
    }
    if (clip == "buy") {
        return {{0, 0.06f, 1174.7f, 0.35f},
                {0.05f, 0.35f, 1568.0f, 0.45f},
                {0.05f, 0.35f, 784.0f, 0.25f}};
    }
    // Low and quiet: a no, not an alarm.
    if (clip == "refused") {
        return {{0, 0.09f, 233.1f, 0.16f}, {0.08f, 0.16f, 196.0f, 0.14f}};
    }
    if (clip == "tap") {
        return {{0, 0.05f, 880.0f, 0.35f}};
    }
    if (clip == "levelup") {
        return {{0, 0.14f, 392.0f, 0.4f},
                {0.12f, 0.14f, 523.3f, 0.4f},
                {0.24f, 0.14f, 659.3f, 0.4f},
                {0.36f, 0.6f, 784.0f, 0.45f},
                {0.36f, 0.6f, 392.0f, 0.2f}};
    }
    return {{0, 0.07f, 660.0f, 0.3f}};
}

}  // namespace

std::vector<int16_t> synthesise(std::string_view clip) {
    std::vector<float> mix;
    for (const Note& n : score(clip)) {
        add_note(mix, n);
    }
    std::vector<int16_t> samples(mix.size());
    std::transform(mix.begin(), mix.end(), samples.begin(), [](float v) {
        // Overlapping notes can add up to more than 1, which would not fit after scaling; limited
        // first, the loudest sample is 30000, within the 32767 of int16_t.
        return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 30000));
    });
    return samples;
}

std::vector<uint8_t> wave_file(const std::vector<int16_t>& samples) {
    const auto data_bytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out(44 + data_bytes);
    std::size_t at = 0;
    // Writes the low byte first, as WAV wants: 44100 in four bytes goes out as 44 AC 00 00. Both
    // helpers move the shared `at`, so the order of the calls below is the file's layout.
    const auto put = [&out, &at](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out[at++] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    const auto tag = [&out, &at](std::string_view four) {
        for (const char c : four) {
            out[at++] = static_cast<uint8_t>(c);
        }
    };
    tag("RIFF");
    // The size of what follows this field: the 44 header bytes less the first 8, plus the samples.
    put(36 + data_bytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kSampleRate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three follow from
    // mono 16-bit and change together.
    put(kSampleRate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(data_bytes, 4);
    for (const int16_t s : samples) {
        put(static_cast<uint16_t>(s), 2);
    }
    return out;
}

}  // namespace desktop
