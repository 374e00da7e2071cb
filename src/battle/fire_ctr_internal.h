// Small helpers shared by the firing post's source files. Not part of the battle's interface.
#pragma once

#include <initializer_list>

#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "state/employee_state.h"

namespace firepost {

class GameData;

namespace battle_detail {

/// The descendant at the child indexes `path` ({0, 0} is child 0 of child 0), or null when one is missing.
fp::GameObject* childAt(fp::GameObject* object, std::initializer_list<int> path);
/// Activates or deactivates the object when it exists.
void setActive(const fp::Ref<fp::GameObject>& object, bool active);
GameData& gameData();
EmployeeState battleState();
void setTimeScale(double scale);
/// Adds `dy` to the local height of `t` when it exists.
void raiseLocalHeight(fp::Transform* t, float dy);

}  // namespace battle_detail
}  // namespace firepost
