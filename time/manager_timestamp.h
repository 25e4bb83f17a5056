// The game clock: the time of day learnt from the time service and kept running, which the
// exit saves store so the next start can tell how long the player was away.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"

class Prefs;

class Manager_TimeStamp : public engine::ComponentBase<Manager_TimeStamp> {
  public:
    // Game clock; 0 at process start, set by the time service's answer, then run in real time.
    static float m_LoginHour;
    static float m_LoginMinutes;
    static float m_LoginSeconds;
    // The running Unix time in seconds, from the service's fourth part; empty when the service
    // sent none.
    static std::optional<double> m_LoginUnixTime;
    // The last exit, read when the component starts.
    static float m_LogoutHour;
    static float m_LogoutMinutes;
    static float m_LogoutSeconds;
    static std::optional<int64_t> m_LogoutUnixTime;
    // The service's time of day minus the exit time of day, in seconds; may be negative.
    static int32_t m_OfflineSpan;
    // Whole seconds away, 0 to 86,399; 0 until the first fetch of the process completes.
    static int32_t m_OfflineSecond;
    // Set once a fetch has completed; the clock runs only while it is true.
    static bool m_TimeCounting;
    // Set when the fetch of the latest start has completed: the seconds away belong to this
    // start, not to an earlier load of the town in the same process.
    static bool m_OfflineMeasured;

    // The parts of the last answer, and both times of day in seconds since midnight.
    std::vector<std::string> m_Time;
    int32_t m_LoginTime = 0;
    int32_t m_LogoutTime = 0;
    // Seconds the time service may take before the fetch gives up.
    float m_RequestTimeout = 10;
    // Real seconds between the saves of the running clock as the exit time.
    float m_SaveInterval = 60;

    // Reads the stored exit time and starts the fetch.
    void start() override;
    // Every frame: the clock, and the save of the running clock once a minute.
    void update() override;
    std::string_view state_name() const override { return "Manager_TimeStamp"; }
    void write_state(engine::StateWriter& out) const override;

    engine::Routine f_GetTime();
    // Advances the clock by one frame of real time.
    void f_GameTime();
    // Writes the running clock and Unix time as the exit keys, and what the town's other parts
    // (core/town_part) changed since; nothing before the clock runs, so a start without the
    // service keeps the last real exit. Callers hold a transaction.
    static void f_SaveExitTime(Prefs& p_Prefs);

  private:
    void f_ReadExitTime();
    // Works out the time away from an answer and sets the clock; an answer without a time of
    // day is logged, changes nothing and gives false. The session's seconds so far are not
    // time away.
    bool f_ReadAnswer(const std::string& p_Body, double p_SessionSeconds);

    float t_SinceSave = 0;
};
