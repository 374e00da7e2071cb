// The pointer as the battle reads it, and the test that keeps touches on the user interface off the battlefield.
#pragma once

#include <string_view>

#include "platform/math.h"

namespace firepost {

/// One frame of the primary pointer, as the battle sees it.
struct PointerFrame {
    bool wentDown = false;  // the pointer went down this frame
    bool wentUp = false;    // the pointer went up this frame
    bool held = false;      // held, from its down frame until its up frame (that one excluded)
    fp::Vec2 axes{0, 0};    // "Mouse X", "Mouse Y": movement this frame in the engine's axis units
    bool overUI = false;    // a widget tagged "UI" is under the pointer
};

class InputHandler {
public:
    /// Widgets with this tag hold touches back from the battlefield.
    static constexpr std::string_view CompareTagForUIElements = "UI";

    /// True when a user-interface ray cast at the current pointer position hits an object tagged "UI".
    /// `touchId` is not used (there is one pointer).
    static bool IsPointerOverUIObject(int touchId);

    /// The pointer this frame.
    static PointerFrame pointer();

    /// Scripted pointer for headless runs until the engine's pointer input is merged: the frame the battle
    /// reads is the one set here (wentDown and wentUp apply to the next frame read after they are set).
    static void setScriptedPointer(const PointerFrame& frame);
};

}  // namespace firepost
