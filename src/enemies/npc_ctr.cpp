#include "enemies/npc_ctr.h"

#include "platform/game_object.h"

namespace firepost {

bool NpcCtr::canBeTarget() const {
    return isTaskTarget && isalive && gameObject().activeInHierarchy() && curNpcType != 8;
}

// The enemy work fills these.
bool NpcCtr::getKill() const { return false; }
void NpcCtr::underAttackReal(int32_t /*damage*/, int32_t /*armsType*/) {}
void NpcCtr::beWrecked() {}
void NpcCtr::makeFireAni(fp::Vec3 /*point*/, const fp::Template* /*effect*/) {}
void NpcCtr::doStrikeBack(bool /*isStrikeBack*/) {}

}  // namespace firepost
