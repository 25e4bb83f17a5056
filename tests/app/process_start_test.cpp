// The process's start as read from the kernel: before main() ran, and only by a little.
#include <gtest/gtest.h>

#include <chrono>

#include "app/process_start.h"

TEST(ProcessStart, ComesBeforeTheTimeGivenAndNotLongBefore) {
    const auto now = std::chrono::steady_clock::now();
    const auto start = process_start(now);
    EXPECT_LE(start, now);
    EXPECT_GE(start, now - std::chrono::seconds(30));
    // A fallback before the process could have started cannot be bettered by the kernel's.
    const auto long_ago = now - std::chrono::hours(1);
    EXPECT_EQ(process_start(long_ago), long_ago);
}
