// The reminder that asks the player to come back for the offline earnings.
#pragma once

#include "platform/engine.h"

class Notification_Manager : public engine::ComponentBase<Notification_Manager> {
  public:
    // Cancels every reminder still to come, so each start has exactly one pending.
    void awake() override;
    // Schedules the repeating reminder 6 hours from now.
    void start() override;
};
