// The level bot's knowledge of targets and weapons beyond the plain aim-and-fire: props that are task targets,
// where the launcher must aim for its blast to reach, when a weapon that fires on release is ready for the next
// press, and the assist strike from the HUD's missile button, watching a rewarded video for a missile when none
// is left.
#include <cmath>

#include "battle/fire_ctr.h"
#include "battle_ui/hud_layout.h"
#include "battle_ui/ui_ctr.h"
#include "bot_watch.h"
#include "enemies/npc_ctr.h"
#include "enemies/other_ctr.h"
#include "level_bot.h"
#include "platform/core/camera.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/core/screen.h"
#include "platform/physics/collider.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"
#include "platform/sdk/sdk.h"
#include "platform/ui/ui_rect.h"
#include "state/arms_type.h"
#include "state/game_data.h"
#include "weapons/gun_shoot.h"
#include "platform/base/fmath.h"

namespace firepost {

namespace {

// Frames the bot waits for a rewarded video to pay its missile: the video lasts a few seconds.
constexpr int kVideoPatience = 60 * 10;
// The launcher aims this far above a target's base: low enough that the blast reaches it, high enough that the
// missile meets its colliders before it drops below the ground.
constexpr float kGroundAimHeight = 0.3f;
// Added to the aim distance (degrees) of a target something else stands in front of.
constexpr float kBlockedPenalty = 1000;

fp::Vec3 colliderCentre(fp::GameObject& o) {
    if (auto* collider = o.getComponentInChildren<fp::Collider>()) return collider->bounds().center;
    return o.transform().position();
}

// A bullet from the muzzle towards `point` meets `target` before anything else: no cover, body or alert zone of
// another unit takes it on the way.
// The scope narrows the camera to a few degrees while it is held; a person still knows what the wide view showed
// a moment before, so the picture a person reads is never narrower than the unzoomed one.
constexpr float kUnzoomedFieldOfView = 60;

// A point a person can see: in front of the main camera and within its picture, a little inside the edges.
bool onScreen(fp::Vec3 point) {
    const fp::Camera* camera = fp::Camera::main();
    if (!camera) return true;
    if (camera->orthographic() || camera->fieldOfView() >= kUnzoomedFieldOfView) {
        const fp::Vec3 v = camera->worldToViewportPoint(point);
        return v.z > 0 && v.x > 0.03f && v.x < 0.97f && v.y > 0.03f && v.y < 0.97f;
    }
    const fp::Transform& t = camera->transform();
    const fp::Vec3 view = glm::inverse(t.rotation()) * (point - t.position());
    if (view.z <= 0) return false;
    const float halfH = fp::math::tan(glm::radians(kUnzoomedFieldOfView) * 0.5f);
    const float halfW = halfH * camera->aspect();
    const float x = (view.x / (view.z * halfW) + 1.0f) * 0.5f, y = (view.y / (view.z * halfH) + 1.0f) * 0.5f;
    return x > 0.03f && x < 0.97f && y > 0.03f && y < 0.97f;
}

// Turn of the aim (degrees) per pixel of drag on each axis, signed as a drag moves it.
fp::Vec2 degreesPerPixel(const FireCtr& post) {
    // The post turns by (pixels x 0.1) x speed x 0.02 degrees; by default an upward drag (a smaller y) lifts
    // the view, a smaller pitch.
    const float pitch = 0.1f * post.ySpeed * 0.02f;
    const bool inverted = post.configs && post.configs->isXOppositeDirection;
    return {0.1f * post.xSpeed * 0.02f, inverted ? pitch : -pitch};
}

bool lineOfFireReaches(const FireCtr& post, const fp::GameObject& target, fp::Vec3 point) {
    const fp::Collider* first = firstInLineOfFire(post, point);
    return !first || isInside(first->gameObject(), target);
}

}  // namespace

std::optional<LevelBot::Target> LevelBot::chooseAnyTarget(const FireCtr& post) const {
    std::optional<Target> best;
    float bestAngle = 1e9f;
    const bool screenOnly = hand_ && hand_->skill().screenOnly;
    auto consider = [&](fp::GameObject& o) {
        // The launcher's blast does the work: aim at the base; other weapons must hit the body.
        const fp::Vec3 point = post.ArmsType == arms::kLauncher
                                   ? o.transform().position() + fp::Vec3(0, kGroundAimHeight, 0)
                                   : colliderCentre(o);
        // A person knows only what the screen shows.
        if (screenOnly && !onScreen(point)) return;
        const fp::Vec2 aim = aimAt(post, point);
        // Nearest in aim: the least turning, so the bot sweeps along a wave rather than across it. A target that
        // the bullets cannot reach from here comes after every one they can.
        float angle = std::abs(aim.x - post.x) + std::abs(aim.y - post.y);
        if (post.ArmsType != arms::kLauncher && !lineOfFireReaches(post, o, point)) angle += kBlockedPenalty;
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

bool LevelBot::targetsOffScreen(const FireCtr&) const {
    fp::World& world = fp::Runtime::current().world();
    for (NpcCtr* unit : world.findComponents<NpcCtr>())
        if (unit->canBeTarget()) return true;
    for (OtherCtr* prop : world.findComponents<OtherCtr>())
        if (prop->canBeTarget()) return true;
    return false;
}

void LevelBot::aimAsPerson(FireCtr& post, const Target& target, bool firesOnRelease) {
    const auto dt = static_cast<float>(fp::Runtime::current().config().fixedFrameTime);
    const BotHand::View seen{aimAt(post, target.point), {post.x, post.y}, {post.x1, post.y1},
                             angularSize(post, target), degreesPerPixel(post),
                             BotHand::pixelsPerMm(fp::Screen::current().width())};
    const BotHand::Step step = hand_->aim(target.object, seen, dt);
    if (std::abs(step.drag.x) >= 0.05f || std::abs(step.drag.y) >= 0.05f) {
        pointer_ += step.drag;
        move(pointer_);
    }
    if (firesOnRelease && step.release) {
        up();
        pointerDown_ = false;
        hand_->forget();
        // Give the shot time to land before choosing the next target; the next press waits for the post anyway.
        waitFrames_ = 20;
    } else if (!firesOnRelease && nextStrikeStep(post).widget) {
        // Let go of the gatling for a moment to tap the missile button or its video offer.
        up();
        pointerDown_ = false;
    }
}

void LevelBot::search(FireCtr& post) {
    hand_->forget();
    // Sweep the yaw from limit to limit at a steady, unhurried drag, the pitch drifting to the middle of its
    // limits, until something comes into view.
    const auto dt = static_cast<float>(fp::Runtime::current().config().fixedFrameTime);
    const fp::Vec2 perPx = degreesPerPixel(post);
    constexpr float kSweepDegPerS = 40;
    if (post.x >= static_cast<float>(post.xMaxLimit1) - 1) sweep_ = -1;
    if (post.x <= static_cast<float>(post.xMinLimit1) + 1) sweep_ = 1;
    const float midPitch = 0.5f * static_cast<float>(post.yMinLimit1 + post.yMaxLimit1);
    const float pitchStep = std::clamp(midPitch - post.y, -kSweepDegPerS * dt, kSweepDegPerS * dt);
    const fp::Vec2 drag{sweep_ * kSweepDegPerS * dt / perPx.x, pitchStep / perPx.y};
    pointer_ += drag;
    move(pointer_);
}

bool LevelBot::readyToPress(const FireCtr& post) {
    // The kill camera or the snap-back holds the post: a press now would be dropped.
    if (!post.canPlaneMove) return false;
    const GunShoot* rig = post.gunshoot.get();
    if (rig && rig->isShooting) return false;
    // The launcher reloads between missiles.
    return post.ArmsType != arms::kLauncher || post.canMissileFire;
}

LevelBot::StrikeStep LevelBot::nextStrikeStep(const FireCtr& post) const {
    const auto* hud = dynamic_cast<const UICtr*>(post.UI_2d.get());
    if (!hud || !post.canShowAssistWeapon()) return {};
    const GameData& gd = GameData::instance();
    const bool videoReady = !videosRefused_ && fp::Runtime::current().ads().isRewardedVideoReady();
    // The offer of a missile for a video: watch it, or close it when no video can be had.
    if (fp::GameObject* dialog = hud->missileVideoView.get(); dialog && dialog->activeInHierarchy()) {
        fp::GameObject* watch = hud::childAt(dialog, hud::missile_video_view::videoButton);
        // Its button hides while the video plays.
        if (!watch || !watch->activeInHierarchy()) return {};
        if (videoReady) return {watch, StrikeStep::Watch};
        return {hud::childAt(dialog, {2}), StrikeStep::Close};
    }
    fp::GameObject* button = hud->MissileFireBtn.get();
    if (!hud->canFire || !button || !button->activeInHierarchy()) return {};
    if (gd.homingMissileTimes > 0) return {button, StrikeStep::Strike};
    // No free strike left: the button itself offers one for a video (through its dialog, or straight away once
    // the dialog has been seen often enough).
    if (videoReady) return {button, StrikeStep::AskForVideo};
    return {};
}

bool LevelBot::watchingVideo(const FireCtr& post) {
    if (videoFrames_ <= 0) return false;
    const int32_t missiles = GameData::instance().homingMissileTimes;
    const auto* hud = dynamic_cast<const UICtr*>(post.UI_2d.get());
    fp::GameObject* dialog = hud ? hud->missileVideoView.get() : nullptr;
    fp::GameObject* watch = dialog ? hud::childAt(dialog, hud::missile_video_view::videoButton) : nullptr;
    const bool offerOpen = dialog && dialog->activeInHierarchy() && watch && watch->activeInHierarchy();
    if (missiles > missilesBeforeVideo_ || offerOpen) {
        // The missile came, or the button opened its offer instead of a video: press on.
        videoFrames_ = 0;
        return false;
    }
    if (--videoFrames_ == 0) {
        // No missile after all that time: no more videos in this battle.
        videosRefused_ = true;
        return false;
    }
    return true;
}

bool LevelBot::tryAssistStrike(const FireCtr& post) {
    const StrikeStep step = nextStrikeStep(post);
    if (!step.widget || !step.widget->getComponent<fp::RectTransform>()) return false;
    // A tap: down now, up on the next frame.
    tap(*step.widget);
    tapping_ = true;
    switch (step.kind) {
    case StrikeStep::Strike:
        ++strikes_;
        break;
    case StrikeStep::AskForVideo:
    case StrikeStep::Watch:
        // An advert covers the game until it ends; a player can do nothing meanwhile.
        missilesBeforeVideo_ = GameData::instance().homingMissileTimes;
        videoFrames_ = kVideoPatience;
        break;
    case StrikeStep::Close:
        videosRefused_ = true;
        break;
    case StrikeStep::None:
        break;
    }
    return true;
}

}  // namespace firepost
