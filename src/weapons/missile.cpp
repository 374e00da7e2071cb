#include "weapons/missile.h"

#include "weapons/straight_missile.h"

namespace firepost {

void Missile::start() { missile_detail::startFlight(*this); }

void Missile::update() { missile_detail::fly(*this); }

void Missile::onTriggerEnter(fp::Collider& /*other*/) { missile_detail::explode(*this); }

}  // namespace firepost
