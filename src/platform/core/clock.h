// Game time: scaled frame time, the global time scale, unscaled time and the fixed physics step.
#pragma once

#include <cstdint>

namespace fp {

class Clock {
public:
    /// Physics and fixed updates step by this much scaled time, seconds.
    static constexpr double kFixedStep = 0.02;

    /// Scaled time since the runtime started, seconds (during fixed updates: the fixed-step time).
    double time() const { return inFixed_ ? fixedTime_ : time_; }
    /// Scaled time of this frame, seconds (during fixed updates: the fixed step, 0 when the scale is 0).
    double deltaTime() const { return inFixed_ ? (timeScale_ > 0 ? kFixedStep : 0.0) : deltaTime_; }
    /// Unscaled time since the runtime started, seconds.
    double unscaledTime() const { return unscaledTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Global time scale, 0 or more; 0 stops scaled time, fixed steps, scaled waits and delayed calls.
    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    /// Frames begun since the runtime started.
    uint64_t frameCount() const { return frameCount_; }
    /// Target frame rate asked for by the game (informational on headless runs).
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    bool inFixedStep() const { return inFixed_; }
    double fixedTime() const { return fixedTime_; }

    // Driven by the runtime's frame loop.
    void beginFrame(double unscaledDt) {
        ++frameCount_;
        unscaledDeltaTime_ = unscaledDt;
        unscaledTime_ += unscaledDt;
        deltaTime_ = unscaledDt * timeScale_;
        time_ += deltaTime_;
    }
    /// True while another fixed step is due up to the frame's scaled time.
    bool fixedStepDue() const { return timeScale_ > 0 && fixedTime_ + kFixedStep <= time_ + 1e-9; }
    void beginFixedStep() {
        inFixed_ = true;
        fixedTime_ += kFixedStep;
    }
    void endFixedStep() { inFixed_ = false; }

private:
    double time_ = 0, deltaTime_ = 0, unscaledTime_ = 0, unscaledDeltaTime_ = 0;
    double fixedTime_ = 0;
    double timeScale_ = 1;
    uint64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
    bool inFixed_ = false;
};

}  // namespace fp
