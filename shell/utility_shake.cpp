// The shake's swing: four quick swings in real time, dying away.
#include "shell/utility_shake.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSwings = 4;
constexpr float kPi = 3.14159265f;

}  // namespace

void Utility_Shake::f_Shake() {
    // Only a shake that starts from rest records x; a restart in mid-swing would otherwise take a
    // displaced spot as the resting place.
    if (t_Left <= 0) {
        t_RestX = transform().local_position.x;
    }
    t_Left = m_Seconds;
}

void Utility_Shake::update() {
    if (t_Left <= 0) {
        return;
    }
    t_Left = std::max(0.0f, t_Left - engine().time().unscaled_delta_time());
    const float share = m_Seconds > 0 ? t_Left / m_Seconds : 0;
    // With the default 0.35 s and 10 units, 0.328125 s left gives share 0.9375 and phase pi/2, so
    // x is 9.375 past rest; at zero left, share 0 puts x back on t_RestX.
    const float phase = (1 - share) * kSwings * 2 * kPi;
    transform().local_position.x = t_RestX + m_Amplitude * share * std::sin(phase);
}

void Utility_Shake::write_state(engine::StateWriter& out) const {
    out.field("shaking", t_Left > 0);
}
