#include "enemies/other_ctr.h"

#include "platform/core/game_object.h"

namespace firepost {

bool OtherCtr::canBeTarget() const { return isTaskTarget && isAlive && gameObject().activeInHierarchy(); }

// The scenery work fills this.
void OtherCtr::underAttackReal(int32_t /*damage*/) {}

}  // namespace firepost
