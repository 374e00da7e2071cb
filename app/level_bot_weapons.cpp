// The level bot's knowledge of targets and weapons beyond the plain aim-and-fire: props that are task targets,
// where the launcher must aim for its blast to reach, when a weapon that fires on release is ready for the next
// press, and the assist strike from the HUD's missile button.
#include <cmath>

#include "battle/fire_ctr.h"
#include "battle_ui/ui_ctr.h"
#include "enemies/npc_ctr.h"
#include "enemies/other_ctr.h"
#include "level_bot.h"
#include "platform/physics/collider.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"
#include "state/game_data.h"
#include "weapons/gun_shoot.h"

namespace firepost {

namespace {

// The launcher aims this far above a target's base: low enough that the blast reaches it, high enough that the
// missile meets its colliders before it drops below the ground.
constexpr float kGroundAimHeight = 0.3f;

fp::Vec3 colliderCentre(fp::GameObject& o) {
    if (auto* collider = o.getComponentInChildren<fp::Collider>()) return collider->bounds().center;
    return o.transform().position();
}

}  // namespace

std::optional<LevelBot::Target> LevelBot::chooseAnyTarget(const FireCtr& post) const {
    std::optional<Target> best;
    float bestAngle = 1e9f;
    auto consider = [&](fp::GameObject& o) {
        // The launcher's blast does the work: aim at the base; other weapons must hit the body.
        const fp::Vec3 point = post.ArmsType == 3 ? o.transform().position() + fp::Vec3(0, kGroundAimHeight, 0)
                                                  : colliderCentre(o);
        const fp::Vec2 aim = aimAt(post, point);
        // Nearest in aim: the least turning, so the bot sweeps along a wave rather than across it.
        const float angle = std::abs(aim.x - post.x) + std::abs(aim.y - post.y);
        if (angle < bestAngle) {
            bestAngle = angle;
            best = Target{&o, point};
        }
    };
    fp::World& world = fp::Runtime::current().world();
    for (NpcCtr* unit : world.findComponents<NpcCtr>())
        if (unit->canBeTarget()) consider(unit->gameObject());
    for (OtherCtr* prop : world.findComponents<OtherCtr>())
        if (prop->canBeTarget()) consider(prop->gameObject());
    return best;
}

bool LevelBot::readyToPress(const FireCtr& post) {
    // The kill camera or the snap-back holds the post: a press now would be dropped.
    if (!post.canPlaneMove) return false;
    const GunShoot* rig = post.gunshoot.get();
    if (rig && rig->isShooting) return false;
    // The launcher reloads between missiles.
    return post.ArmsType != 3 || post.canMissileFire;
}

fp::GameObject* LevelBot::strikeReady(const FireCtr& post) {
    if (!post.canShowAssistWeapon() || GameData::instance().homingMissileTimes <= 0) return nullptr;
    const UICtr* hud = post.UI_2d.get();
    fp::GameObject* button = hud ? hud->MissileFireBtn.get() : nullptr;
    if (!hud || !hud->canFire || !button || !button->activeInHierarchy()) return nullptr;
    return button;
}

bool LevelBot::tryAssistStrike(const FireCtr& post) {
    fp::GameObject* button = strikeReady(post);
    if (!button) return false;
    // A tap: down now, up on the next frame.
    tap(*button);
    tapping_ = true;
    ++strikes_;
    return true;
}

}  // namespace firepost
