// The speed-up: a raised time scale for a length of real time that survives restarts.
#include "core/manager_gamemanager.h"
#include "platform/prefs.h"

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

void Manager_GameManager::f_LoadSpeedUp() {
    const Prefs& prefs = engine().prefs();
    m_SpeedValue = prefs.get_float("SpeedValue");
    m_CurrentSpeedUpMinute = prefs.get_float("CurrentSpeedUpMinute");
    m_CurrentSpeedUpSecond = prefs.get_float("CurrentSpeedUpSecond");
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
