// The reminder that asks the player to come back for the offline earnings.
#include "time/notification_manager.h"

#include "platform/notify.h"

namespace {

constexpr int kReminderSeconds = 21600;

}  // namespace

void Notification_Manager::awake() {
    if (Notify* notify = engine().services().notify) {
        notify->cancel_all();
    }
}

void Notification_Manager::start() {
    if (Notify* notify = engine().services().notify) {
        notify->schedule_repeating({"The Town Needs You Mayor!",
                                    "Collect the Offline Earnings Now! $$$$", kReminderSeconds,
                                    kReminderSeconds});
    }
}
