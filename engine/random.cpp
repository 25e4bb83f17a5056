// The game's one random generator, with distributions written out so every build draws the same.
#include "platform/engine.h"

namespace engine {

int Random::range(int lo, int hi) {
    if (hi <= lo) {
        return lo;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Draws below 2^64 mod span would make the low results more likely; they are drawn again.
    const uint64_t skip = (0 - span) % span;
    uint64_t draw = generator_();
    while (draw < skip) {
        draw = generator_();
    }
    return static_cast<int>(lo + static_cast<int64_t>(draw % span));
}

float Random::range(float lo, float hi) {
    // 53 random bits over 2^53 - 1 steps, so both 0 and 1 can come out and both ends are reached.
    constexpr double steps = static_cast<double>((uint64_t{1} << 53) - 1);
    const double unit = static_cast<double>(generator_() >> 11) / steps;
    const double lo_d = lo;
    return static_cast<float>(lo_d + (static_cast<double>(hi) - lo_d) * unit);
}

}  // namespace engine
