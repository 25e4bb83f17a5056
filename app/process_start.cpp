// Reads the process's start time from /proc/self/stat against the time since boot.
#include "app/process_start.h"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

std::chrono::steady_clock::time_point process_start(
    std::chrono::steady_clock::time_point fallback) {
    std::ifstream in("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces; the fields after it are plain numbers,
    // the start time (in clock ticks since boot) the 20th of them.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return fallback;
    }
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 0; i < 19 && fields >> field; ++i) {
    }
    unsigned long long ticks = 0;
    timespec boot{};
    const long per_second = sysconf(_SC_CLK_TCK);
    if (!(fields >> ticks) || per_second <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) {
        return fallback;
    }
    const auto since_boot =
        std::chrono::seconds(boot.tv_sec) + std::chrono::nanoseconds(boot.tv_nsec);
    const auto started =
        std::chrono::duration<double>(static_cast<double>(ticks) / static_cast<double>(per_second));
    const auto running = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        since_boot - std::chrono::duration_cast<std::chrono::nanoseconds>(started));
    const auto now = std::chrono::steady_clock::now();
    // Older than main() and only by a little: anything else is a misreading.
    if (running < now - fallback || running > std::chrono::seconds(30)) {
        return fallback;
    }
    return now - running;
}
