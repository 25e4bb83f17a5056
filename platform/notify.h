// The local notification service the game asks to remind the player to come back.
#pragma once

#include <string>

struct RepeatingNotification {
    std::string title;
    std::string message;
    // Seconds from now to the first delivery, and between deliveries.
    int first_delay_seconds = 0;
    int repeat_seconds = 0;
};

class Notify {
  public:
    virtual ~Notify() = default;
    // Drops every reminder of the game that is still to come.
    virtual void cancel_all() = 0;
    // Schedules a reminder that repeats until cancelled.
    virtual void schedule_repeating(const RepeatingNotification& notification) = 0;
};
