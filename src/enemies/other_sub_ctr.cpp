/*
 * Wrecks whatever enters its trigger, choosing the receiver by the tag of the collider's object.
 * Its removal is scheduled at start, so the volume works only for its short lifetime.
 */
#include "enemies/other_sub_ctr.h"

#include "enemies/npc_ctr.h"
#include "enemies/other_ctr.h"
#include "enemies/triggle_ctr.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace firepost {

void OtherSubCtr::start() { gameObject().world().destroy(&gameObject(), kLifetime); }

void OtherSubCtr::onTriggerEnter(fp::Collider& other) {
    fp::GameObject& o = other.gameObject();
    // Each wreck happens once (the receivers ignore repeats), so no kill is counted twice.
    if (o.compareTag("man")) {
        // A hit zone takes precedence over a unit on the same object, and the zone decides by its
        // type whether the wreck is passed on.
        if (TriggleCtr* zone = o.getComponent<TriggleCtr>()) zone->beWrecked();
        else if (NpcCtr* unit = o.getComponent<NpcCtr>()) unit->beWrecked();
        return;
    }
    if (o.compareTag("plane")) {
        if (NpcCtr* unit = o.getComponent<NpcCtr>()) unit->beWrecked();
        return;
    }
    // Props are looked up on the parent, since their colliders sit on child objects.
    fp::Transform* parent = o.transform().parent();
    if (OtherCtr* prop = parent ? parent->gameObject().getComponent<OtherCtr>() : nullptr) prop->beWrecked();
}

}  // namespace firepost
