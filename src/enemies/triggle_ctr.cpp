#include "enemies/triggle_ctr.h"

namespace firepost {

// The enemy work fills these.
void TriggleCtr::underAttack(int32_t /*damageNum*/, int32_t /*armsType*/) {}
bool TriggleCtr::canKilled() const { return false; }

}  // namespace firepost
