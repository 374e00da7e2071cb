#include "battle/input_handler.h"

#include <cstdint>

#include "platform/clock.h"
#include "platform/runtime.h"

namespace firepost {

namespace {

// The scripted pointer lives in the runtime, so each test's runtime starts with the finger up.
struct ScriptedPointer {
    PointerFrame frame;
    uint64_t setInFrame = 0;
};

ScriptedPointer& scripted() { return fp::Runtime::current().process<ScriptedPointer>(); }

}  // namespace

void InputHandler::setScriptedPointer(const PointerFrame& frame) {
    ScriptedPointer& s = scripted();
    s.frame = frame;
    s.setInFrame = fp::Runtime::current().clock().frameCount();
}

PointerFrame InputHandler::pointer() {
    const ScriptedPointer& s = scripted();
    PointerFrame f = s.frame;
    // Edges and movement belong to the one frame after they were set.
    if (fp::Runtime::current().clock().frameCount() != s.setInFrame + 1) {
        f.wentDown = false;
        f.wentUp = false;
        f.axes = fp::Vec2(0, 0);
    }
    return f;
}

bool InputHandler::IsPointerOverUIObject(int /*touchId*/) { return pointer().overUI; }

}  // namespace firepost
