// The desktop's reminders: a schedule file in the data folder and a systemd user timer.
#include "services/desktop_notify.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// Returns the text as a quoted JSON string: quotes, backslashes and control characters are
// escaped, and other bytes, UTF-8 included, pass through unchanged.
std::string json_text(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// systemd expands "$NAME" in the command a timer runs; "$$" stands for one '$'.
std::string kept_literal(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '$') {
            out += '$';
        }
    }
    return out;
}

}  // namespace

bool ProcessLauncher::user_session() const {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) {
        return false;
    }
    // With the error_code overload a path that cannot be examined counts as no session instead of
    // throwing.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(runtime) / "systemd" / "private", error);
}

// Blocks until the helper has ended, so a slow helper holds up the caller. A failed fork, a death
// by signal and a non-zero exit all give false.
bool ProcessLauncher::run(const std::vector<std::string>& args) {
    if (args.empty()) {
        return false;
    }
    // The pointers borrow the strings in args, so args must stay untouched until the exec; execvp
    // finds the end of the list by the closing null.
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        // Comes back only when the program could not be started. _exit then ends the child without
        // running the exit handlers or flushing the stdio buffers it copied from the parent, and
        // 127 reaches the parent as a failure.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait with EINTR; giving up then would lose the exit status and
    // leave the child unreaped.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

DesktopNotify::DesktopNotify(std::string data_dir, std::string icon, engine::Log& log,
                             std::unique_ptr<CommandLauncher> launcher)
    : data_dir_(std::move(data_dir)),
      icon_(std::move(icon)),
      log_(log),
      launcher_(std::move(launcher)) {}

void DesktopNotify::cancel_all() {
    write_schedule("{\"reminders\": []}\n");
    if (timers()) {
        // Stopping a timer that is not there fails harmlessly, as on the first start.
        const std::string unit = kUnit;
        launcher_->run({"systemctl", "--user", "stop", unit + ".timer", unit + ".service"});
    }
}

void DesktopNotify::schedule_repeating(const RepeatingNotification& n) {
    using namespace std::chrono;
    // The file holds an absolute time while the timer below takes the bare delay: at Unix time
    // 1000 with a delay of 60, the file says 1060 and systemd gets 60.
    const auto now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    write_schedule("{\"reminders\": [{\"title\": " + json_text(n.title) +
                   ", \"message\": " + json_text(n.message) +
                   ", \"first_delivery_unix\": " + std::to_string(now + n.first_delay_seconds) +
                   ", \"repeat_seconds\": " + std::to_string(n.repeat_seconds) + "}]}\n");
    if (!timers()) {
        return;
    }
    // With a first delay of 60 and a repeat of 3600, the reminder shows after 60 seconds and then
    // 3600 seconds after each showing. AccuracySec overrides systemd's default slack of a minute,
    // and --collect unloads the unit even after a failure, which frees its fixed name. While a
    // timer of that name is still loaded systemd-run refuses a second one, so cancel_all() has to
    // come first.
    std::vector<std::string> args = {"systemd-run",
                                     "--user",
                                     "--collect",
                                     std::string("--unit=") + kUnit,
                                     "--description=Shopstreet reminder",
                                     "--on-active=" + std::to_string(n.first_delay_seconds),
                                     "--on-unit-active=" + std::to_string(n.repeat_seconds),
                                     "--timer-property=AccuracySec=1s",
                                     "--",
                                     "notify-send",
                                     "--app-name=Shopstreet"};
    if (!icon_.empty()) {
        args.push_back("--icon=" + kept_literal(icon_));
    }
    // Title and message are the two positional arguments of notify-send, in this order. A title
    // "Save $5" is passed as "Save $$5" and shown with one '$'.
    args.push_back(kept_literal(n.title));
    args.push_back(kept_literal(n.message));
    if (!launcher_->run(args)) {
        log_.error("Reminders : systemd-run could not start the reminder timer");
    }
}

bool DesktopNotify::timers() {
    if (launcher_ && launcher_->user_session()) {
        return true;
    }
    if (!said_file_only_) {
        said_file_only_ = true;
        log_.debug(std::string("Reminders : ") +
                   (launcher_ ? "no systemd user session, " : "a scripted run, ") +
                   "the schedule is kept in " + data_dir_ + "/reminders.json only");
    }
    return false;
}

// Written aside and renamed over, so a crash never leaves half a schedule.
void DesktopNotify::write_schedule(const std::string& reminders_json) {
    const std::filesystem::path file = std::filesystem::path(data_dir_) / "reminders.json";
    // The temporary file sits in the same folder because a rename cannot cross file systems.
    const std::filesystem::path aside = file.string() + ".new";
    {
        std::ofstream out(aside, std::ios::trunc);
        out << reminders_json;
        // Flushing here brings a full disk to light before the check, so a failed write returns
        // with the previous schedule still in place. The block then closes the stream before the
        // rename.
        out.flush();
        if (!out) {
            log_.error("Reminders : cannot write " + aside.string());
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(aside, file, error);
    if (error) {
        log_.error("Reminders : cannot write " + file.string() + ": " + error.message());
    }
}
