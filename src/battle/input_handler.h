// Keeps touches on the user interface off the battlefield.
#pragma once

#include <string_view>

namespace firepost {

class InputHandler {
public:
    /// Widgets with this tag hold touches back from the battlefield.
    static constexpr std::string_view CompareTagForUIElements = "UI";

    /// True when a user-interface ray cast at the current pointer position hits an object tagged "UI".
    /// `touchId` is not used (there is one pointer).
    static bool IsPointerOverUIObject(int touchId);
};

}  // namespace firepost
