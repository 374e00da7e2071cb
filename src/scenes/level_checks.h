// What makes a level scene winnable, checked by --validate-content on every scene that holds a firing post:
// each wave holds at least its quota of task targets (spawners counted), every task target lies within the aim
// limits seen from where the post stands in its wave and is not hidden behind cover, and every wave change has
// its camera path. Designed levels and daily missions take their quotas from the balance tables; a loop scene
// is checked once per weapon variant.
#pragma once

#include <string>
#include <vector>

#include "platform/validator.h"

namespace firepost {

/// The check for the content validator (appends one message per problem).
void checkLevelScene(const fp::BuiltScene& scene, std::vector<std::string>& problems);

/// The checks the game adds to the engine's content validator.
std::vector<fp::SceneCheck> gameSceneChecks();

}  // namespace firepost
