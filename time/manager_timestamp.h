// The game clock: the time of day learnt from the time service and kept running, which the
// exit saves store so the next start can tell how long the player was away.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/game_clock.h"
#include "platform/engine.h"

// The running clock, the seconds away, the flags of the fetch and the save of the exit time are
// the class-wide values the town reads (core/game_clock.h).
class Manager_TimeStamp : public engine::ComponentBase<Manager_TimeStamp>, public GameClock {
  public:
    // The last exit, read when the component starts.
    static float m_LogoutHour;
    static float m_LogoutMinutes;
    static float m_LogoutSeconds;
    static std::optional<int64_t> m_LogoutUnixTime;
    // The service's time of day minus the exit time of day, in seconds; may be negative.
    static int32_t m_OfflineSpan;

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

  private:
    void f_ReadExitTime();
    // Works out the time away from an answer and sets the clock; an answer without a time of
    // day is logged, changes nothing and gives false. The session's seconds so far are not
    // time away.
    bool f_ReadAnswer(const std::string& p_Body, double p_SessionSeconds);

    float t_SinceSave = 0;
};
