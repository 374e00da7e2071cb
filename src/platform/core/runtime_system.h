// The interface of an engine service that takes part in the frame. Kept apart from runtime.h so a system's
// header does not pull in the world and everything under it.
#pragma once

namespace fp {

/// An engine service that takes part in the frame (physics, animation, input, scenes...). A system type T
/// declares `static constexpr int kSystemOrder` (lower runs first within a phase) and is created on first use
/// through Runtime::system<T>(), which keeps systems sorted by that order.
class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    /// Start of a frame, before any component call (input is read here).
    virtual void beginFrame(double /*unscaledDt*/) {}
    /// After the fixedUpdate calls of one fixed step (physics steps and delivers trigger events here).
    virtual void fixedStep(double /*fixedDt*/) {}
    /// After delayed calls and timed sequences: tweens, path carts, animators, particle effects.
    virtual void animate(double /*scaledDt*/, double /*unscaledDt*/) {}
    /// After late update and the destruction flush (scene switches happen here).
    virtual void endFrame() {}
};

}  // namespace fp
