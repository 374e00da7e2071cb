#include "weapons/missile_auto.h"

namespace firepost {

// The missile work fills in the flight; the target is kept so the flight can read it.
void MissileAuto::startFire(fp::Transform& targetTransform) { target = &targetTransform.gameObject(); }

}  // namespace firepost
