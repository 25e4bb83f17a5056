// The desktop's reminders: a schedule file in the data folder and a systemd user timer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/notify.h"

// Starts helper programs for the reminders; tests give one that records what it was asked.
class CommandLauncher {
  public:
    virtual ~CommandLauncher() = default;
    // Whether a systemd user session is there to keep timers in.
    virtual bool user_session() const = 0;
    // Runs args[0] with exactly these arguments, never through a shell; true when it exits 0.
    virtual bool run(const std::vector<std::string>& args) = 0;
};

// fork and exec, with the helper's output thrown away.
class ProcessLauncher : public CommandLauncher {
  public:
    bool user_session() const override;
    bool run(const std::vector<std::string>& args) override;
};

class DesktopNotify : public Notify {
  public:
    // The transient timer's name: one reminder per user, whichever game folder set it.
    static constexpr const char* kUnit = "shopstreet-reminder";

    // `icon` is the picture the reminder shows (empty for none); without a launcher only the
    // schedule file is kept.
    DesktopNotify(std::string data_dir, std::string icon, engine::Log& log,
                  std::unique_ptr<CommandLauncher> launcher);

    void cancel_all() override;
    void schedule_repeating(const RepeatingNotification& notification) override;

  private:
    // Whether timers can be used; says once in the log when they cannot.
    bool timers();
    void write_schedule(const std::string& reminders_json);

    std::string data_dir_;
    std::string icon_;
    engine::Log& log_;
    std::unique_ptr<CommandLauncher> launcher_;
    bool said_file_only_ = false;
};
