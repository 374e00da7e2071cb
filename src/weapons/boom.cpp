#include "weapons/boom.h"

#include <algorithm>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"

namespace firepost {

void Boom::start() { boom_time = timer; }

void Boom::update() {
    if (boom_state) return;
    boom_time -= static_cast<float>(fp::Runtime::current().clock().deltaTime());
    if (boom_time > 0) return;
    boom_state = true;
    push();
    gameObject().world().destroy(&gameObject());
}

void Boom::push() {
    const fp::Vec3 at = transform().position();
    std::vector<fp::Rigidbody*> bodies;
    for (fp::Collider* c : fp::PhysicsWorld::current().overlapSphere(at, radius, fp::QueryTriggers::Ignore)) {
        fp::Rigidbody* body = c->attachedRigidbody();
        if (body && std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
    }
    // The push is given twice in the same frame, a harder kick than one.
    for (int i = 0; i < 2; ++i)
        for (fp::Rigidbody* body : bodies) body->addExplosionForce(force, at, radius);
}

}  // namespace firepost
