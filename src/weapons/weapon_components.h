// Makes the weapons' and the battle sound components loadable from content by their type names.
#pragma once

namespace firepost {

/// Registers the gun rig, the bullets, the missile stand-in and the battle sound components. Safe to call again.
void registerWeaponComponents();

}  // namespace firepost
