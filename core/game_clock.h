// The game clock's class-wide values that the town's manager reads: the running time of day it
// saves as the exit time with the town, and the seconds away it pays for. They outlive a scene.
// The game clock (time/'s Manager_TimeStamp) derives from this and sets them under its own name.
#pragma once

#include <cstdint>
#include <optional>

class Prefs;

class GameClock {
  public:
    // Game clock; 0 at process start, set by the time service's answer, then run in real time.
    static float m_LoginHour;
    static float m_LoginMinutes;
    static float m_LoginSeconds;
    // The running Unix time in seconds, from the service's fourth part; empty when the service
    // sent none.
    static std::optional<double> m_LoginUnixTime;
    // Whole seconds away, 0 to 86,399; 0 until the first fetch of the process completes.
    static int32_t m_OfflineSecond;
    // Set once a fetch has completed; the clock runs only while it is true.
    static bool m_TimeCounting;
    // Set when the fetch of the latest start has completed: the seconds away belong to this
    // start, not to an earlier load of the town in the same process.
    static bool m_OfflineMeasured;

    // Writes the running clock and Unix time as the exit keys, then what the town's parts keep
    // with the clock; nothing before the clock runs, so a start without the service keeps the
    // last real exit. Callers hold a transaction.
    static void f_SaveExitTime(Prefs& p_Prefs);
};
