// The game clock: the time of day learnt from the time service and kept running, which the
// exit saves store so the next start can tell how long the player was away.
#pragma once

#include <cstdint>

class Manager_TimeStamp {
  public:
    // Game clock; 0 at process start, set by the time service's answer.
    static float m_LoginHour;
    static float m_LoginMinutes;
    static float m_LoginSeconds;
    // Whole seconds away, 0 to 86,399; 0 until the first fetch of the process completes.
    static int32_t m_OfflineSecond;
    // Set once a fetch has completed; the clock runs only while it is true.
    static bool m_TimeCounting;
};
