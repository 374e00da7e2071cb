/*
 * Forwards the engine callbacks to the shared missile_detail steps, which work on this component's
 * own fields.
 */
#include "weapons/missile_test.h"

#include "weapons/straight_missile.h"

namespace firepost {

void MissileTest::start() { missile_detail::startFlight(*this); }

void MissileTest::update() { missile_detail::fly(*this); }

void MissileTest::onTriggerEnter(fp::Collider& /*other*/) { missile_detail::explode(*this); }

}  // namespace firepost
