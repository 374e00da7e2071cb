// Path carts: a component that rides its object along a Path, moved each frame by the PathCarts system.
//
// Each frame (tweens, path carts and animators run after timed sequences, see platform/runtime.h) an enabled
// cart on an active object advances `position` by `speed` x scaled frame time, clamps it to the path's ends
// (wraps it on a looped path) and puts its object at that point, facing along the path. A cart stops at the
// end of an open path with `position` exactly equal to the path's length and its speed left as it was; the
// game reads that equality to tell that a ride is over. A new path keeps the position value; it is clamped
// into the new path's range on the next frame. Disabling the cart (or its object) freezes it where it is.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/animation/path.h"
#include "platform/core/runtime_system.h"

namespace fp {

class PathCart : public Component {
public:
    static constexpr std::string_view kTypeName = "PathCart";

    /// The path ridden; null leaves the object where it is.
    Ref<Path> path;
    /// World units per second of scaled time; 0 holds, negative rides backwards.
    float speed = 0;
    /// Distance along the path, world units, in [0, length] after each frame ([0, length) on a loop).
    float position = 0;

    template <class V>
    void visitFields(V& v) {
        v("path", path);
        v("speed", speed);
        v("position", position);
    }

    void onEnable() override;
    void onDisable() override;

    /// Clamps or wraps `position` on the path and puts the object there (what each frame does after moving).
    void place();

private:
    friend class PathCarts;
    void advance(float dt);
    // The path a warning about too few waypoints was last written for, so that it is written once.
    Handle warnedPath_;
};

/// Moves every enabled cart once per frame, in the order they were enabled.
class PathCarts : public RuntimeSystem {
public:
    static constexpr int kSystemOrder = 310;

    void animate(double scaledDt, double unscaledDt) override;

    void add(PathCart& cart);
    void remove(PathCart& cart);
    size_t cartCount() const { return carts_.size(); }

private:
    std::vector<Ref<PathCart>> carts_;
};

/// Makes Path and PathCart loadable from content by their type names.
void registerCameraRailComponents();

}  // namespace fp
