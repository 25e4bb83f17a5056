// The reminder: cancelled and scheduled again on every start, a timer where the desktop has a
// user session, the schedule file always, and never a shell.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/notify.h"
#include "services/desktop_notify.h"
#include "tests/support/temp_dir.h"
#include "time/notification_manager.h"

namespace {

// Records each argument list; says whether a session is there.
class FakeLauncher : public CommandLauncher {
  public:
    // runs belongs to the test, because the launcher itself is handed over to DesktopNotify; the
    // vector must be declared before the notifier so that it outlives it.
    FakeLauncher(bool session, std::vector<std::vector<std::string>>& runs)
        : session_(session), runs_(runs) {}
    bool user_session() const override { return session_; }
    bool run(const std::vector<std::string>& args) override {
        runs_.push_back(args);
        return true;
    }

  private:
    bool session_;
    std::vector<std::vector<std::string>>& runs_;
};

// Keeps what the game asked of the notification service, in order.
class RecordingNotify : public Notify {
  public:
    void cancel_all() override { calls.push_back("cancel"); }
    void schedule_repeating(const RepeatingNotification& n) override {
        calls.push_back("schedule");
        last = n;
    }
    std::vector<std::string> calls;
    RepeatingNotification last;
};

// Reads the file anew on each call; a missing or malformed file makes parse throw, which fails the
// test.
nlohmann::json schedule(const TempDir& dir) {
    std::ifstream in(dir.path() / "reminders.json");
    return nlohmann::json::parse(in);
}

// 21600 s is 6 × 3600, both for the first delay and for the repeat.
const RepeatingNotification kReminder{"The Town Needs You Mayor!",
                                      "Collect the Offline Earnings Now! $$$$", 21600, 21600};

TEST(NotificationManager, EachStartCancelsThenSchedulesTheSixHourReminder) {
    engine::Engine engine;
    RecordingNotify notify;
    engine.services().notify = &notify;
    engine.register_scene("s", [](engine::Scene& scene) {
        scene.create("Notification_Manager").add<Notification_Manager>();
    });
    engine.load_scene_now("s");
    // A second load stands for a second start. Cancelling has to come first each time: in the
    // other order it would remove the reminder just scheduled.
    engine.load_scene_now("s");
    EXPECT_EQ(notify.calls, (std::vector<std::string>{"cancel", "schedule", "cancel", "schedule"}));
    EXPECT_EQ(notify.last.title, "The Town Needs You Mayor!");
    EXPECT_EQ(notify.last.message, "Collect the Offline Earnings Now! $$$$");
    EXPECT_EQ(notify.last.first_delay_seconds, 21600);
    EXPECT_EQ(notify.last.repeat_seconds, 21600);
}

TEST(DesktopNotify, WithASessionATransientTimerRunsNotifySendWithTheIcon) {
    TempDir dir;
    engine::Log log;
    std::vector<std::vector<std::string>> runs;
    DesktopNotify notify(dir.path().string(), "/data/icon.png", log,
                         std::make_unique<FakeLauncher>(true, runs));
    notify.cancel_all();
    notify.schedule_repeating(kReminder);
    // cancel_all and schedule_repeating launch one command each, in call order; the fatal check
    // keeps runs[0] and runs[1] within bounds.
    ASSERT_EQ(runs.size(), 2u);
    // A transient unit's name is free again once the old unit is gone, so both the timer and its
    // service are stopped first.
    EXPECT_EQ(runs[0],
              (std::vector<std::string>{"systemctl", "--user", "stop", "shopstreet-reminder.timer",
                                        "shopstreet-reminder.service"}));
    // Each text is one argument; '$' is doubled because systemd expands "$NAME" in commands.
    EXPECT_EQ(runs[1],
              (std::vector<std::string>{
                  "systemd-run", "--user", "--collect", "--unit=shopstreet-reminder",
                  "--description=Shopstreet reminder", "--on-active=21600",
                  "--on-unit-active=21600", "--timer-property=AccuracySec=1s", "--", "notify-send",
                  "--app-name=Shopstreet", "--icon=/data/icon.png", "The Town Needs You Mayor!",
                  "Collect the Offline Earnings Now! $$$$$$$$"}));
    const nlohmann::json saved = schedule(dir);
    ASSERT_EQ(saved.at("reminders").size(), 1u);
    // The file keeps the message with its four '$'; the doubling to eight belongs to the systemd
    // command alone.
    EXPECT_EQ(saved["reminders"][0].at("message"), "Collect the Offline Earnings Now! $$$$");
    EXPECT_EQ(saved["reminders"][0].at("repeat_seconds"), 21600);
}

TEST(DesktopNotify, WithoutASessionOnlyTheFileIsKeptAndTheLogSaysSoOnce) {
    TempDir dir;
    engine::Log log;
    engine::LogCapture lines(log);
    std::vector<std::vector<std::string>> runs;
    DesktopNotify notify(dir.path().string(), "", log, std::make_unique<FakeLauncher>(false, runs));
    notify.cancel_all();
    // cancel_all writes the file even with nothing scheduled yet: it exists and its list is empty.
    EXPECT_TRUE(schedule(dir).at("reminders").empty());
    notify.schedule_repeating(kReminder);
    notify.cancel_all();
    // Quote, backslash and newline need escaping in JSON, and the checks below must read them back
    // unchanged. The cancel before it makes this entry 0.
    notify.schedule_repeating({"Quote \" and \\ back", "line\nbreak", 60, 60});
    EXPECT_TRUE(runs.empty());
    // Four calls met a missing session, yet one debug line is logged.
    EXPECT_EQ(lines.debug_lines().size(), 1u);
    EXPECT_TRUE(lines.contains("no systemd user session"));
    EXPECT_EQ(schedule(dir)["reminders"][0].at("title"), "Quote \" and \\ back");
    EXPECT_EQ(schedule(dir)["reminders"][0].at("message"), "line\nbreak");
}

TEST(DesktopNotify, TheRealLauncherRunsAProgramWithItsArgumentsAsGiven) {
    TempDir dir;
    // The space and the semicolon matter: a shell would cut the path at "made" and run echo, while
    // a direct start creates one file with the full name.
    const std::string file = (dir.path() / "made; echo no").string();
    ProcessLauncher launcher;
    EXPECT_TRUE(launcher.run({"touch", file}));
    EXPECT_TRUE(std::filesystem::exists(file));
    // Starting a program is not enough for success: "false" runs but exits with a nonzero status,
    // and the path below cannot be started at all.
    EXPECT_FALSE(launcher.run({"false"}));
    EXPECT_FALSE(launcher.run({"/nonexistent/program"}));
}

}  // namespace
