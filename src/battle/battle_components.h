// Makes the battle's components loadable from content by their type names.
#pragma once

namespace firepost {

/// Registers every component of the battle folder with the engine's component registry. Safe to call again.
void registerBattleComponents();

}  // namespace firepost
