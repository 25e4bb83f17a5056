// Playing sounds and the saved sound switch.
#include "shell/manager_sound.h"

#include <iterator>
#include <string>

#include "core/prefs_encoding.h"
#include "core/saved_key.h"
#include "platform/prefs.h"

namespace {

// Ascending, in the order f_NextTextSize steps through; the first entry is also the default and
// the fallback.
constexpr int kTextSizes[] = {100, 125, 150};

// A stored size that is none of the three (a damaged or hand-edited store) reads as 100.
int known_size(int percent) {
    for (const int size : kTextSizes) {
        if (size == percent) {
            return size;
        }
    }
    return kTextSizes[0];
}

}  // namespace

void Manager_Sound::awake() {
    // The key records that sound is off, so anything but 1, the fallback 0 included, turns it on.
    f_Apply(read_saved_int(engine().prefs(), engine().log(), kSoundOffKey, 0) != 1);
    const int stored =
        read_saved_int(engine().prefs(), engine().log(), kTextSizeKey, kTextSizes[0]);
    if (known_size(stored) != stored) {
        engine().log().error(std::string(kTextSizeKey) + ": " + std::to_string(stored) +
                             " is no text size; 100 is used");
    }
    f_ApplyTextSize(known_size(stored));
}

void Manager_Sound::f_NextTextSize() {
    // A current size outside the table counts as 100, so the next one is 125.
    const int now = known_size(engine().application().text_percent);
    int next = kTextSizes[0];
    // The loop stops before the last entry: 100 gives 125 and 125 gives 150, while 150 matches
    // nothing and next stays at 100, which closes the cycle.
    for (std::size_t i = 0; i + 1 < std::size(kTextSizes); ++i) {
        if (kTextSizes[i] == now) {
            next = kTextSizes[i + 1];
        }
    }
    f_ApplyTextSize(next);
    engine().prefs().set_int(kTextSizeKey, next);
}

// Sets the size and its label without saving, so awake can use it without writing to the store;
// the callers here pass a size from kTextSizes.
void Manager_Sound::f_ApplyTextSize(int p_Percent) {
    engine().application().text_percent = p_Percent;
    if (m_TextSizeLabel != nullptr) {
        m_TextSizeLabel->text = "Text size: " + std::to_string(p_Percent) + "%";
    }
}

void Manager_Sound::f_PlayAudioSource(engine::AudioSource* p_Source) {
    if (p_Source != nullptr) {
        p_Source->play();
    }
}

void Manager_Sound::f_ToggleSound() {
    const bool on = !engine().application().sound_on;
    f_Apply(on);
    // Stored inverted, to agree with the test in awake.
    set_bool(engine().prefs(), kSoundOffKey, !on);
}

void Manager_Sound::f_Apply(bool p_On) {
    engine().application().sound_on = p_On;
    if (m_ToggleLabel != nullptr) {
        m_ToggleLabel->text = p_On ? "Sound: On" : "Sound: Off";
    }
}
