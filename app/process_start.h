// When this process was started, so the first frame's time counts the program's loading too.
#pragma once

#include <chrono>

// The process's start as the kernel keeps it (to a hundredth of a second), on the steady
// clock; `fallback` when it cannot be read or does not make sense.
std::chrono::steady_clock::time_point process_start(std::chrono::steady_clock::time_point fallback);
