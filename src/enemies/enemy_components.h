// Makes the enemy and battlefield components loadable from content by their type names.
#pragma once

namespace firepost {

void registerEnemyComponents();

}  // namespace firepost
