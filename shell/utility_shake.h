// A short sideways shake of an interface object: the sign that a tap on it could not act.
#pragma once

#include "platform/engine.h"

class Utility_Shake : public engine::ComponentBase<Utility_Shake> {
  public:
    // Length of a shake in real seconds, and its widest swing in the parent's units.
    float m_Seconds = 0.35f;
    float m_Amplitude = 10;

    // Starts a shake, or starts the one under way again from its widest swing.
    void f_Shake();
    // Every frame while shaking: swings about the resting place, narrower as it ends, and
    // stands still there at the end.
    void update() override;
    std::string_view state_name() const override { return "Utility_Shake"; }
    void write_state(engine::StateWriter& out) const override;

  private:
    float t_Left = 0;
    float t_RestX = 0;
};
