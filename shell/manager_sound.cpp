// Playing sounds and the saved sound switch.
#include "shell/manager_sound.h"

#include "core/prefs_encoding.h"
#include "core/saved_key.h"

void Manager_Sound::awake() {
    f_Apply(read_saved_int(engine().prefs(), engine().log(), kSoundOffKey, 0) != 1);
}

void Manager_Sound::f_PlayAudioSource(engine::AudioSource* p_Source) {
    if (p_Source != nullptr) {
        p_Source->play();
    }
}

void Manager_Sound::f_ToggleSound() {
    const bool on = !engine().application().sound_on;
    f_Apply(on);
    set_bool(engine().prefs(), kSoundOffKey, !on);
}

void Manager_Sound::f_Apply(bool p_On) {
    engine().application().sound_on = p_On;
    if (m_ToggleLabel != nullptr) {
        m_ToggleLabel->text = p_On ? "Sound: On" : "Sound: Off";
    }
}
