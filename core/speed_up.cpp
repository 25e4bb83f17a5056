// The speed-up: a raised time scale for a length of real time that survives restarts.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/manager_gamemanager.h"
#include "core/number_format.h"
#include "core/saved_key.h"
#include "platform/prefs.h"

namespace {

// Faster than this a frame holds more spawning and selling than the town was tuned for; the
// tuning data may still ask for more, and then its own value is the ceiling.
constexpr float kFastestSpeed = 100;
// A full length of more than a day is no speed-up the game ever gave.
constexpr float kLongestMinutes = 24 * 60;

// A saved part of the speed-up that fails its rule is logged with its key and replaced.
float mended(engine::Log& log, const std::string& key, float value, bool ok,
             const std::string& rule, float replacement) {
    if (ok) {
        return value;
    }
    log.error(key + ": " + general_float(value) + " " + rule + "; restored as " +
              general_float(replacement));
    return replacement;
}

bool within(float value, float lowest, float highest) {
    return std::isfinite(value) && value >= lowest && value <= highest;
}

}  // namespace

// The remaining time falls in real seconds; each minute borrowed gives 59 seconds, so a full
// length of m minutes and s seconds runs about s + 59 m seconds of real time.
void Manager_GameManager::f_SpeedingUp() {
    engine::Time& time = engine().time();
    if (m_CurrentSpeedUpMinute == 0 && m_CurrentSpeedUpSecond == 0) {
        time.time_scale = 1;
        time.fixed_delta_time = 1;
        return;
    }
    m_CurrentSpeedUpSecond -= time.unscaled_delta_time();
    if (m_CurrentSpeedUpSecond > 0) {
        return;
    }
    if (m_CurrentSpeedUpMinute > 0) {
        m_CurrentSpeedUpSecond = 59;
        m_CurrentSpeedUpMinute -= 1;
    } else {
        m_CurrentSpeedUpMinute = 0;
        m_CurrentSpeedUpSecond = 0;
    }
}

void Manager_GameManager::f_SpeedUp() {
    engine::Time& time = engine().time();
    time.time_scale = m_SpeedValue;
    time.fixed_delta_time = m_SpeedValue;
    m_CurrentSpeedUpMinute = m_MaxSpeedUpMinute;
    m_CurrentSpeedUpSecond = m_MaxSpeedUpSecond;
}

void Manager_GameManager::f_NormalSpeed() {
    engine::Time& time = engine().time();
    time.time_scale = 1;
    time.fixed_delta_time = 1;
}

// The saved full length, checked once: a length no data gave takes the scene's.
void Manager_GameManager::f_LoadSpeedUpLength() {
    const Prefs& prefs = engine().prefs();
    engine::Log& log = engine().log();
    const float longest = std::max(kLongestMinutes, m_MaxSpeedUpMinute);
    const float minute = read_saved_float(prefs, log, "MaxSpeedUpMinute", m_MaxSpeedUpMinute);
    m_MaxSpeedUpMinute =
        mended(log, "MaxSpeedUpMinute", minute, within(minute, 0, longest),
               "is not between 0 and " + general_float(longest), m_MaxSpeedUpMinute);
    const float second = read_saved_float(prefs, log, "MaxSpeedUpSecond", m_MaxSpeedUpSecond);
    m_MaxSpeedUpSecond =
        mended(log, "MaxSpeedUpSecond", second, within(second, 0, 60) && second < 60,
               "is not from 0 to below 60", m_MaxSpeedUpSecond);
}

// Each value is checked once: a time scale that is not a number or beyond any speed-up would
// run the town at no speed or at one no frame can hold, and a remaining time of no number or
// beyond any speed-up would never end; such a time is mended to a full length, restored before.
void Manager_GameManager::f_LoadSpeedUp() {
    const Prefs& prefs = engine().prefs();
    engine::Log& log = engine().log();
    const float fastest = std::max(kFastestSpeed, m_SpeedValue);
    const float speed = read_saved_float(prefs, log, "SpeedValue", m_SpeedValue);
    m_SpeedValue = mended(log, "SpeedValue", speed, within(speed, 0, fastest) && speed > 0,
                          "is not above 0 and at most " + general_float(fastest), m_SpeedValue);

    const float minute = read_saved_float(prefs, log, "CurrentSpeedUpMinute", 0);
    const float longest = std::max(kLongestMinutes, m_MaxSpeedUpMinute);
    if (std::isfinite(minute) && minute > longest) {
        m_CurrentSpeedUpMinute = mended(log, "CurrentSpeedUpMinute", minute, false,
                                        "is above " + general_float(longest), m_MaxSpeedUpMinute);
    } else {
        m_CurrentSpeedUpMinute =
            mended(log, "CurrentSpeedUpMinute", minute, within(minute, 0, longest),
                   "is not between 0 and " + general_float(longest), 0);
    }
    const float second = read_saved_float(prefs, log, "CurrentSpeedUpSecond", 0);
    if (std::isfinite(second) && second >= 60) {
        m_CurrentSpeedUpSecond =
            mended(log, "CurrentSpeedUpSecond", second, false, "is not below 60", 59);
    } else {
        m_CurrentSpeedUpSecond = mended(log, "CurrentSpeedUpSecond", second, within(second, 0, 60),
                                        "is not between 0 and 60", 0);
    }
    engine::Time& time = engine().time();
    time.time_scale = m_SpeedValue;
    time.fixed_delta_time = m_SpeedValue;
}

void Manager_GameManager::f_SaveSpeedUp() {
    Prefs& prefs = engine().prefs();
    prefs.set_float("SpeedValue", m_SpeedValue);
    prefs.set_float("MaxSpeedUpMinute", m_MaxSpeedUpMinute);
    prefs.set_float("MaxSpeedUpSecond", m_MaxSpeedUpSecond);
}

void Manager_GameManager::f_SaveCurrentDuration() {
    Prefs& prefs = engine().prefs();
    prefs.set_float("SpeedValue", m_SpeedValue);
    prefs.set_float("CurrentSpeedUpMinute", m_CurrentSpeedUpMinute);
    prefs.set_float("CurrentSpeedUpSecond", m_CurrentSpeedUpSecond);
}
