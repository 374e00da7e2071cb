// Makes the battle interface's components loadable from content by their type names.
#pragma once

namespace firepost {

/// Registers every component of the battle interface, and its wired calls with an argument. Safe to call again.
void registerBattleUiComponents();

}  // namespace firepost
