// Makes the base construction, the tournament view, the world map, the bonus offer and the chest loadable
// from content by their type names.
#pragma once

namespace firepost {

/// Registers them (and the calls content may wire to them). Safe to call again.
void registerBetweenComponents();

}  // namespace firepost
