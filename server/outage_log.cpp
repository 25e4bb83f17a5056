// The start and the end of a database outage, each logged once.
#include "server/outage_log.h"

#include <cstdio>
#include <string>

namespace server {

// Reduces many calls to two log lines through one flag, down_. The first refused() raises it and
// notes the time; the first answered() after that lowers it, reports and resets the count. The
// callback runs with the mutex held, so it must not call refused().
OutageLog::OutageLog(std::function<void(std::string_view)> log) : log_(std::move(log)) {}

void OutageLog::refused(std::string_view reason) {
    std::lock_guard lock(mutex_);
    ++refused_;
    if (down_.exchange(true)) {
        return;
    }
    since_ = std::chrono::steady_clock::now();
    if (log_) {
        log_("database unavailable: " + std::string(reason) +
             "; requests that need it are answered 503 until it answers again");
    }
}

void OutageLog::answered() {
    // Spares healthy requests the lock.
    if (!down_.load(std::memory_order_relaxed)) {
        return;
    }
    std::lock_guard lock(mutex_);
    // Of several threads past the first check, only one finds the flag still raised.
    if (!down_.exchange(false)) {
        return;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - since_).count();
    char text[128];
    std::snprintf(text, sizeof text,
                  "database answers again after %.1f s; %lld requests were refused meanwhile",
                  seconds, static_cast<long long>(refused_));
    refused_ = 0;
    if (log_) {
        log_(text);
    }
}

}  // namespace server
