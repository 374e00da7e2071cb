// Hits and deaths of a unit: one damage model (damage adds up to NumberofInjuries), the reactions of a unit that
// lives on (sounds, fires on vehicles, the escape run, striking back, alerting allies) and one death routine per
// kind. Every routine runs its steps in the same order: feedback, guide arrow off, kill report, dead and cart
// stopped, the kind's scene changes, the rotary gun stopped, the health bar removed, the body removed.
#include <algorithm>
#include <string>
#include <vector>

#include "state/battle_post.h"
#include "state/arms_type.h"
#include "state/battle_hud.h"
#include "enemies/npc_ctr.h"
#include "enemies/refresh_ctr.h"
#include "enemies/refresh_ctr_global.h"
#include "platform/physics/collider.h"
#include "platform/base/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/runtime.h"
#include "platform/ui/ui_image.h"
#include "platform/core/world.h"
#include "state/game_data.h"
#include "state/helper.h"
#include "ui_common/audio_clips_source.h"

namespace firepost {

namespace {

// Seconds each kind's body stays after its death; kNever keeps it.
constexpr double kNever = -1;
constexpr double kSoldierBodyInMissions = 5;
constexpr double kPlaneWreck = 8;
constexpr double kShipWreck = 6;
constexpr double kCarWreck = 4;
constexpr double kCanoeWreck = 6;
// A vehicle takes at most one blast-object hit in this many seconds.
constexpr double kBlastWindow = 0.1;
constexpr float kBarRemoveDelay = 1;
constexpr double kFireNodeRemoveDelay = 1;
// A sinking warship lowers gravity for a while, then sets this value.
constexpr fp::Vec3 kSinkingGravity{0, -4, 0};
constexpr fp::Vec3 kBattleGravity{0, -8, 0};
constexpr float kGravityRecovery = 2;
// Badge draw: 0 to 99; at or below this value no badge.
constexpr int32_t kNoBadgeUpTo = 20;

}  // namespace

// ---- One hit ----

bool NpcCtr::getKill() const {
    const GameData& gd = GameData::instance();
    const int32_t next = postArmsType() == arms::kSniper ? gd.damage_Sniper : gd.damage_Rocket;
    return underAttackTimes + next >= NumberofInjuries;
}

void NpcCtr::underAttackReal(int32_t damage, int32_t armsType) {
    if (!canDie()) return;
    if (curNpcType == kHostage) {
        renzhiKilled();
        return;
    }
    if (!acceptHit(armsType)) return;
    // A hit ends the slow motion of a followed shot.
    fp::Runtime::current().clock().setTimeScale(1);
    underAttackTimes += damage;
    showHitOnBar(damage);
    if (underAttackTimes < NumberofInjuries) {
        playHitFeedback(armsType);
        reactToFirstHit();
        return;
    }
    lastDiedPos = transform().position();
    killByKind(true);
}

bool NpcCtr::acceptHit(int32_t armsType) {
    if (armsType == kBlastOnVehicle) {
        if (!canBeAttack) return false;
        canBeAttack = false;
        invoke("setAttackState", kBlastWindow);
        Helper::VirbrateLong();
    } else if (postArmsType() == arms::kLauncher) {
        Helper::VirbrateLong();
    }
    return true;
}

void NpcCtr::showHitOnBar(int32_t damage) {
    if (isTaskTarget) {
        showBar(true);
        // A one-hit kill of a sturdy unit shows no bar.
        if (damage >= NumberofInjuries && NumberofInjuries >= 3) showBar(false);
    }
    // A unit set to take no damage at all has nothing left from the first hit (and no division by zero).
    targetBloodNum = NumberofInjuries > 0 ? std::max(0.0f, static_cast<float>(NumberofInjuries - underAttackTimes) /
                                                               static_cast<float>(NumberofInjuries))
                                          : 0.0f;
    fp::Image* fill = mainFill();
    if (!fill) return;
    if (postArmsType() == arms::kGatling) {
        fill->setFillAmount(targetBloodNum);
        if (targetBloodNum == 0 && isBarShown()) {
            showBar(false);
            showPerfectView();
        }
    } else {
        // A drain time of 0 or less empties the bar in the next frame.
        bloodDelSpeed = bloodTime > 0 ? (fill->fillAmount() - targetBloodNum) / bloodTime : 1e9f;
    }
}

void NpcCtr::playHitFeedback(int32_t armsType) {
    if (curNpcType == kPlane || curNpcType == kWarship || curNpcType == kVehicle) {
        playSlot(AudioClipsSource::kVehicleHit);
        fp::GameObject* fires = fireNode.get();
        if (fires && fireObj) {
            fireObj->instantiate(&fires->transform(), closestPoint);
            fireObj = nullptr;
        }
    } else if (curNpcType == kSoldier && armsType != kBlastOnVehicle) {
        playSlot(AudioClipsSource::kSoldierHit);
    }
}

void NpcCtr::reactToFirstHit() {
    if (mCurPathIndex != 0) return;
    fp::PathCart* cart = dollyCart1.get();
    fp::Path* escape = pathArr.size() >= 2 ? pathArr[1].get() : nullptr;
    if (cart && escape) {
        mCurPathIndex = 1;
        cart->speed = 0;
        cart->setEnabled(false);
        needFixedMove = true;
        NextPath = escape;
        playOn(manAni.get(), "pao");
        BattlePost* post = driver();
        fp::GameObject* marker = post ? post->getTargetNode() : nullptr;
        if (marker && !escape->waypoints.empty()) {
            marker->transform().setLocalPosition(escape->waypoints.front().position);
            turnToward(transform(), marker->transform().position(), false);
        }
        isDoStrikeBack = false;
        makeFriendlyForcesAttack(false);
    } else if (curNpcType == kCanoe) {
        mCurPathIndex = 1;
        makeFriendlyForcesAttack(false);
    } else if (curNpcType == kSoldier) {
        mCurPathIndex = 1;
        doStrikeBack(true);
        makeFriendlyForcesAttack(false);
    }
}

void NpcCtr::beWrecked() {
    if (!canDie() || curNpcType == kHostage) return;
    showBar(false);
    lastDiedPos = transform().position();
    underAttackTimes = NumberofInjuries;
    targetBloodNum = 0;
    killByKind(false);
}

void NpcCtr::killByKind(bool alertAllies) {
    switch (curNpcType) {
    case kSoldier:
        if (alertAllies) makeFriendlyForcesAttack(false);
        manDestory();
        break;
    case kPlane:
    case kPlane2:
        planeDestory();
        break;
    case kWarship:
        shipDestory();
        break;
    case kVehicle:
        carDestory();
        break;
    case kCanoe:
        canoeingDestory();
        break;
    case kGangster:
        gangsterKilled();
        break;
    case kHostage:
        renzhiKilled();
        break;
    default:
        // No routine to run: the unit still dies once, so it stops taking hits and firing.
        fp::logError("enemies: unit '" + gameObject().name() + "' of unknown kind " + std::to_string(curNpcType) +
                     " dies without a death routine");
        dying_ = true;
        markDead();
        break;
    }
}

// ---- Steps shared by the death routines ----

void NpcCtr::reportKill(int32_t category) {
    if (!isTaskTarget) return;
    BattlePost* post = driver();
    if (post) post->onceKill(category, selfValue);
    if (BattleHud* hud = post ? post->getHud() : nullptr) hud->onceKill();
    if (fp::GameObject* marker = targetUI.get()) marker->setActive(false);
    fp::GameObject* spawner = refreshNode.get();
    if (!spawner) return;
    if (refreshCtr* local = spawner->getComponent<refreshCtr>()) local->onceKill();
    else if (curNpcType == kWarship)
        if (refreshCtrGlobal* global = spawner->getComponent<refreshCtrGlobal>()) global->onceKill();
}

void NpcCtr::markDead() {
    isalive = false;
    if (fp::PathCart* cart = gameObject().getComponent<fp::PathCart>()) {
        cart->speed = 0;
        cart->setEnabled(false);
    }
}

void NpcCtr::stopRotaryGun() {
    BattlePost* post = driver();
    if (post && arms::firesContinuously(post->getArmsType())) post->doFire(BattlePost::kTargetGone);
}

void NpcCtr::clearOutline() {
    if (fp::Outline* o = outline.get()) o->color = fp::kClear;
}

void NpcCtr::dropFireNode() {
    fp::GameObject* fires = fireNode.get();
    if (!fires) return;
    fires->setActive(false);
    gameObject().world().destroy(fires, kFireNodeRemoveDelay);
}

void NpcCtr::disableBoxColliders(bool all) {
    for (fp::BoxCollider* box : gameObject().getComponents<fp::BoxCollider>()) {
        box->setEnabled(false);
        if (!all) break;
    }
}

bool NpcCtr::startDying() {
    if (!canDie()) return false;
    dying_ = true;
    return true;
}

void NpcCtr::announceDeath(int32_t category) {
    disableGuide();
    reportKill(category);
    markDead();
}

void NpcCtr::finishDeath(double destroyAfter) {
    stopRotaryGun();
    startCoroutine(NodeDestoryDelay(kBarRemoveDelay));
    if (destroyAfter >= 0) gameObject().world().destroy(&gameObject(), destroyAfter);
}

// ---- Death routines ----

void NpcCtr::manDestory() {
    if (!startDying()) return;
    playSlot(AudioClipsSource::kPersonDies);
    announceDeath(kKillPeople);
    needFixedMove = false;
    playOn(manAni.get(), "si");
    setChildActive({4}, false);
    if (transform().childCount() > 6) {
        setChildActive({5}, false);
        setChildActive({6}, false);
    }
    clearOutline();
    finishDeath(GameData::instance().isTaskLevel ? kSoldierBodyInMissions : kNever);
}

void NpcCtr::planeDestory() {
    if (!startDying()) return;
    Helper::VirbrateLong();
    playSlot(AudioClipsSource::kPlaneOrCarDestroyed);
    announceDeath(kKillVehicle);
    disableBoxColliders(false);
    if (fp::Animator* animator = gameObject().getComponent<fp::Animator>()) animator->play("buzhuan", 0);
    changeRigAt({0, 0}, true);
    setChildActive({2}, true);
    if (fp::ParticleEffect* e = bombEffect.get()) e->play();
    if (fp::ParticleEffect* e = catchfireEffect.get()) e->play();
    if (curNpcType == kPlane2) {
        setChildActive({0, 1}, false);
        setChildActive({4}, false);
    }
    changeMat();
    if (fp::GameObject* black = planeBlack.get()) black->setActive(true);
    clearOutline();
    dropFireNode();
    finishDeath(kPlaneWreck);
}

void NpcCtr::shipDestory() {
    if (!startDying()) return;
    Helper::VirbrateLong();
    playSlot(AudioClipsSource::kShipDestroyed);
    announceDeath(kKillWarship);
    fp::PhysicsWorld::current().setGravity(kSinkingGravity);
    startCoroutine(gravityRecovery(kGravityRecovery));
    disableBoxColliders(true);
    setChildActive({0, 0}, false);
    setChildActive({0, 1}, true);
    changeRigAt({0, 1}, false);
    setChildActive({0, 2}, true);
    if (fp::ParticleEffect* e = bombEffect.get()) e->play();
    dropFireNode();
    finishDeath(kShipWreck);
}

void NpcCtr::carDestory() {
    if (!startDying()) return;
    Helper::VirbrateLong();
    if (fp::GameObject* figure = mManIn.get()) figure->setActive(false);
    playSlot(AudioClipsSource::kPlaneOrCarDestroyed);
    announceDeath(kKillVehicle);
    disableBoxColliders(false);
    changeRigAt({0, 0}, true);
    setChildActive({2}, true);
    if (fp::ParticleEffect* e = bombEffect.get()) e->play();
    changeMat();
    finishDeath(kCarWreck);
}

void NpcCtr::canoeingDestory() {
    if (!startDying()) return;
    Helper::VirbrateShort();
    playSlot(AudioClipsSource::kShipDestroyed);
    announceDeath(kKillVehicle);
    disableBoxColliders(true);
    // The hull falls, charred: its own mesh as well as any pieces on it.
    if (fp::GameObject* hull = childAt({0, 0})) {
        if (fp::BoxCollider* box = hull->getComponent<fp::BoxCollider>()) box->setEnabled(true);
        if (fp::Rigidbody* body = hull->getComponent<fp::Rigidbody>()) body->setIsKinematic(false);
        changeMat();
        const BattlePost* post = driver();
        if (fp::MeshRenderer* renderer = hull->getComponent<fp::MeshRenderer>(); renderer && post)
            renderer->material = post->getMat();
    } else {
        fp::logWarning("enemies: canoe '" + gameObject().name() + "' has no hull at child 0/0");
    }
    if (fp::ParticleEffect* e = bombEffect.get()) e->play();
    // The crew goes down with it; each member reports its own kill.
    if (fp::GameObject* crew = childAt({0, 0, 0})) {
        std::vector<fp::Ref<NpcCtr>> members;
        for (fp::Transform* child : crew->transform().children())
            if (NpcCtr* member = child->gameObject().getComponent<NpcCtr>()) members.emplace_back(member);
        for (const fp::Ref<NpcCtr>& member : members)
            if (NpcCtr* m = member.get()) m->beWrecked();
    }
    finishDeath(kCanoeWreck);
}

void NpcCtr::gangsterKilled() {
    if (!startDying()) return;
    playSlot(AudioClipsSource::kPersonDies);
    announceDeath(kKillPeople);
    needFixedMove = false;
    playOn(manAni.get(), "si");
    setChildActive({5}, false);
    clearOutline();
    // The figure beside the gangster cowers.
    fp::Transform* parent = transform().parent();
    fp::Transform* figure = parent ? parent->getChild(1) : nullptr;
    fp::Animator* scared = figure ? figure->gameObject().getComponent<fp::Animator>() : nullptr;
    if (scared) scared->play("haipa", 0);
    else fp::logWarning("enemies: gangster '" + gameObject().name() + "' has no figure with an animator beside it");
    finishDeath(kNever);
}

void NpcCtr::renzhiKilled() {
    if (!startDying()) return;
    playSlot(AudioClipsSource::kPersonDies);
    markDead();
    lastDiedPos = transform().position();
    if (fp::Animator* animator = gameObject().getComponent<fp::Animator>()) animator->play("si", 0);
    if (isTaskTarget)
        if (BattlePost* post = driver()) post->doResultFailed(BattlePost::kLostHostage);
    needFixedMove = false;
    clearOutline();
    stopRotaryGun();
}

// ---- Wrecks, badge, timed clean-up ----

void NpcCtr::changeRig(fp::Transform* a, bool isRotation) {
    if (!a) {
        fp::logWarning("enemies: unit '" + gameObject().name() + "' has no wreck pieces where its kind expects them");
        return;
    }
    for (fp::Transform* piece : a->children()) {
        fp::GameObject& o = piece->gameObject();
        if (fp::Rigidbody* body = o.getComponent<fp::Rigidbody>()) {
            if (!isRotation)
                body->setConstraints(fp::RigidbodyConstraints::kFreezeRotationX |
                                     fp::RigidbodyConstraints::kFreezeRotationY);
            body->setIsKinematic(false);
        }
        if (fp::MeshCollider* mesh = o.getComponent<fp::MeshCollider>()) mesh->setEnabled(true);
        if (fp::BoxCollider* box = o.getComponent<fp::BoxCollider>()) box->setEnabled(true);
    }
}

void NpcCtr::changeRigAt(std::initializer_list<int> path, bool isRotation) {
    fp::GameObject* pieces = childAt(path);
    changeRig(pieces ? &pieces->transform() : nullptr, isRotation);
}

void NpcCtr::changeMat() {
    const BattlePost* post = driver();
    fp::GameObject* model = childAt({0, 0});
    if (!post || !model) return;
    for (fp::Transform* piece : model->transform().children())
        if (fp::MeshRenderer* renderer = piece->gameObject().getComponent<fp::MeshRenderer>())
            renderer->material = post->getMat();
}

void NpcCtr::showPerfectView() {
    fp::GameObject* root = barRoot();
    if (!root || root->transform().childCount() < 2) return;
    const int32_t r = fp::Runtime::current().random().range(0, 100);
    if (r <= kNoBadgeUpTo) return;
    fp::Transform* badges = root->transform().getChild(1);
    badges->gameObject().setActive(true);
    const int which = r <= 39 ? 3 : r <= 54 ? 2 : r <= 69 ? 1 : 0;
    if (fp::Transform* badge = badges->getChild(which)) badge->gameObject().setActive(true);
    else fp::logWarning("enemies: badge group of '" + root->name() + "' has no badge " + std::to_string(which));
    if (which == 0) {
        GameData& gd = GameData::instance();
        if (curNpcType == kSoldier) gd.headShootTimes += 1;
        else gd.perfectTimes += 1;
    }
}

fp::Co NpcCtr::gravityRecovery(float times) {
    co_await fp::waitSeconds(times);
    fp::PhysicsWorld::current().setGravity(kBattleGravity);
}

fp::Co NpcCtr::NodeDestoryDelay(float times) {
    co_await fp::waitSeconds(times);
    if (fp::GameObject* root = barRoot()) {
        root->setActive(false);
        gameObject().world().destroy(root, 1.0);
    }
}

}  // namespace firepost
