/*
 * Casts a user-interface ray at the current pointer position and searches the whole hit list, so a
 * tagged widget counts even when an untagged one is listed before it.
 */
#include "battle/input_handler.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/ui_event_system.h"

namespace firepost {

bool InputHandler::IsPointerOverUIObject(int /*touchId*/) {
    const fp::Vec3 at = fp::Input::current().mousePosition();
    const std::vector<fp::RaycastResult> hits = fp::EventSystem::current().raycastAll(fp::Vec2(at.x, at.y));
    for (const fp::RaycastResult& hit : hits)
        if (hit.gameObject && hit.gameObject->compareTag(CompareTagForUIElements)) return true;
    return false;
}

}  // namespace firepost
