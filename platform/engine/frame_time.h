// The frame's clock and the one seedable random generator.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Time {
  public:
    // Scaled seconds of the current frame: unscaled × time scale.
    float delta_time() const { return unscaled_delta_time_ * time_scale; }
    // Real seconds of the current frame.
    float unscaled_delta_time() const { return unscaled_delta_time_; }
    double time() const { return time_; }
    double unscaled_time() const { return unscaled_time_; }
    uint64_t frame_count() const { return frame_count_; }

    float time_scale = 1;
    float fixed_delta_time = 0.02f;
    // Frames per second the front end aims at; -1 for as fast as it can.
    int target_frame_rate = 60;

  private:
    friend class Engine;
    float unscaled_delta_time_ = 0;
    double time_ = 0;
    double unscaled_time_ = 0;
    uint64_t frame_count_ = 0;
};

class Random {
  public:
    void seed(uint64_t seed) { generator_.seed(seed); }
    // A whole number from [lo, hi); lo when hi <= lo.
    int range(int lo, int hi);
    // A fractional number from [lo, hi], both ends included.
    float range(float lo, float hi);

  private:
    std::mt19937_64 generator_{1};
};

}  // namespace engine
