// The firing post: set-up of the battle, the approach animation, the start of play and the shared helpers.
#include "battle/fire_ctr.h"

#include <string>

#include "battle/battle_settings.h"
#include "battle/fire_ctr_internal.h"
#include "battle/sound_setting.h"
#include "enemies/npc_ctr.h"
#include "enemies/refresh_ctr.h"
#include "enemies/refresh_ctr_global.h"
#include "enemies/ship_move_ctr.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/animation/particles.h"
#include "platform/animation/path.h"
#include "platform/animation/path_cart.h"
#include "platform/animation/renderers.h"
#include "platform/core/runtime.h"
#include "platform/sdk/sdk.h"
#include "state/arms_type.h"
#include "state/battle_hud.h"
#include "state/game_data.h"
#include "state/helper.h"
#include "ui_common/audio_clips_source.h"
#include "ui_common/audio_manager.h"
#include "weapons/gun_shoot.h"

namespace firepost {

namespace battle_detail {

fp::GameObject* childAt(fp::GameObject* object, std::initializer_list<int> path) {
    for (int index : path) {
        if (!object) return nullptr;
        fp::Transform* child = object->transform().getChild(index);
        object = child ? &child->gameObject() : nullptr;
    }
    return object;
}

void setActive(const fp::Ref<fp::GameObject>& object, bool active) {
    if (fp::GameObject* o = object.get()) o->setActive(active);
}

GameData& gameData() { return GameData::instance(); }

EmployeeState battleState() { return GameData::instance().GameState; }

void setTimeScale(double scale) { fp::Runtime::current().clock().setTimeScale(scale); }

void raiseLocalHeight(fp::Transform* t, float dy) {
    if (!t) return;
    fp::Vec3 p = t->localPosition();
    p.y += dy;
    t->setLocalPosition(p);
}

}  // namespace battle_detail

using namespace battle_detail;

namespace {

// Stands in for a missing GameConfigs, so that a scene without one still gets a battle with the defaults.
const GameConfigs& defaultConfigs() {
    static const GameConfigs defaults;
    return defaults;
}

}  // namespace

void FireCtr::describeInvokables(fp::InvokeTable<FireCtr>& t) {
    t.add<&FireCtr::endGameByTime>("endGameByTime");
    t.add<&FireCtr::doResultFail>("doResultFail");
    t.add<&FireCtr::showReleaseView>("showReleaseView");
    t.add<&FireCtr::shootDelay>("shootDelay");
}

bool FireCtr::isPlaying() const { return battleState() == EmployeeState::Playing; }

bool FireCtr::isDailyMission() const { return gameData().isTaskLevel; }

void FireCtr::start() {
    sound::apply();
    GameData& gd = gameData();
    gd.canShowTreasureChest = false;
    gd.curLvInGame = gd.curLevelNum;
    if (!gd.isTaskLevel) Helper::doReport("GameLevelStart", true);
    gd.isGoToStrength = false;
    if (!npcShootTarget) npcShootTarget = &gameObject();
    if (fp::PathCart* cart = dollyCart1.get()) cart->setEnabled(false);

    GameInit();

    gd.GameState = EmployeeState::Ready;
    audioShoot = gameObject().getComponent<fp::AudioSource>();
    // Weapon models: child 0 serves both rotary guns.
    if (fp::GameObject* arms = ArmsNode.get()) {
        const int shown = arms::firesContinuously(ArmsType) ? 0
                          : ArmsType == arms::kLauncher ? 1
                          : ArmsType == arms::kSniper   ? 2
                                                        : -1;
        for (int i = 0; i < 3; ++i)
            if (fp::GameObject* model = childAt(arms, {i})) model->setActive(i == shown);
    }
    setAimTrigger(false);
    if (BattleHud* hud = UI_2d.get()) {
        hud->init();
        hud->refreshClockView(Helper::TimeFormat(timeleft, 1), false);
        hud->onceShoot(shootTimes);
    }
    playDroneEffect();
    gd.moneyDelatAdd = 0;
    gd.moneyDelatPaid = 0;
    fp::Runtime::current().ads().showBanner();
}

void FireCtr::GameInit() {
    GameData& gd = gameData();
    numKilled = 0;
    // The engine keeps one UI event system per runtime, so a level scene never brings a second one that would
    // have to be switched off here.
    fp::GameObject* units = findUnitContainer();
    const BattleSettings s = resolveSettings(gd, units);
    adoptSettings(s);
    chooseUnitParent(s, units);
    applyBattleStart(s, gd);

    fp::logDebug("battle: level " + std::to_string(s.levelNum) + ", weapon " + std::to_string(ArmsType) + ", " +
                 std::to_string(curLvConfing.size()) + " waves, health " + std::to_string(mTotalBlood));
    initPlane();
    initCurWave();
    if (GunShoot* rig = gunshoot.get()) rig->initState();
}

fp::GameObject* FireCtr::findUnitContainer() {
    fp::GameObject* units = gameObject().world().findWithTag("npcNode");
    if (!units)
        fp::logError("battle: the scene has no active object tagged \"npcNode\"; the battle has no units");
    NpcParentNode = units;
    showAssistWeapon = true;
    return units;
}

BattleSettings FireCtr::resolveSettings(const GameData& gd, fp::GameObject* units) const {
    const GameConfigs* level = configs.get();
    if (!level) {
        fp::logError("battle: the firing post '" + gameObject().name() +
                     "' has no GameConfigs (field configs); the battle uses the default configuration");
        level = &defaultConfigs();
    }
    // Each child of the unit container is a weapon variant on loop levels; its LvConfigurations may retune it.
    std::vector<const LvConfigurations*> variants;
    if (units)
        for (fp::Transform* child : units->transform().children())
            variants.push_back(child->gameObject().getComponent<LvConfigurations>());
    PostSceneValues post{curLvConfing, pathforMain, isParkourLevel, numWave};
    return resolveBattleSettings(gd, *level, variants, post);
}

void FireCtr::adoptSettings(const BattleSettings& s) {
    ArmsType = s.ArmsType;
    yMinLimit1 = s.yMinLimit1;
    yMaxLimit1 = s.yMaxLimit1;
    xMinLimit1 = s.xMinLimit1;
    xMaxLimit1 = s.xMaxLimit1;
    xSpeed = s.xSpeed;
    ySpeed = s.ySpeed;
    TimeKey_Move = s.TimeKey_Move;
    CameraStopTime = s.CameraStopTime;
    timeScaleStart = s.timeScaleStart;
    timeScaleSpeed = s.timeScaleSpeed;
    startMoveDelay = s.startMoveDelay;
    mCurGuideText = s.mCurGuideText;
    targetText = s.targetText;
    LevelID = s.LevelID;
    bloodObjects = s.bloodObjects;
    curLvConfing = s.curLvConfing;
    pathforMain = s.pathforMain;
    isParkourLevel = s.isParkourLevel;
    showAssistWeapon = s.showAssistWeapon;
    LvGroupValue = s.LvGroupValue;
    timeleft = s.timeleft;
    numWave = s.numWave;
    quantityToKill = s.quantityToKill;
    fireInterval = s.fireInterval;
    mTotalBlood = s.mTotalBlood;
    mCurBlood = s.mTotalBlood;
}

void FireCtr::chooseUnitParent(const BattleSettings& s, fp::GameObject* units) {
    switch (s.kind) {
    case BattleKind::DailyMission:
        Helper::doDailyMissionStartReport();
        NpcParentNode = childAt(units, {0, 0});
        break;
    case BattleKind::Designed:
        if (s.levelNum >= 5) NpcParentNode = childAt(units, {0, 0});
        break;
    case BattleKind::Loop:
        chooseLoopVariant(s, units);
        break;
    }
}

void FireCtr::chooseLoopVariant(const BattleSettings& s, fp::GameObject* units) {
    fp::GameObject* variant = childAt(units, {s.ArmsType - 1});
    if (s.hasVariantConfig && variant) {
        lvconfigs = variant->getComponent<LvConfigurations>();
        if (configs) configs->waveMoveSpeed = s.waveMoveSpeed;
        if (s.background) placeBackground(*s.background);
    }
    if (variant) {
        variant->setActive(true);
        NpcParentNode = childAt(variant, {0});
    } else if (units) {
        fp::logError("battle: the unit container of scene object '" + units->name() + "' has no weapon variant " +
                     std::to_string(s.ArmsType) + " (child " + std::to_string(s.ArmsType - 1) +
                     "); the battle has no units");
        NpcParentNode = nullptr;
    }
    // The other variants never play in this battle.
    if (!units) return;
    for (int i = 0; i < units->transform().childCount(); ++i) {
        if (i + 1 == s.ArmsType) continue;
        fp::GameObject& other = units->transform().getChild(i)->gameObject();
        other.setActive(false);
        gameObject().world().destroy(&other);
    }
}

void FireCtr::placeBackground(const BackgroundPlacement& placement) {
    if (fp::GameObject* bg = mBackGround.get()) {
        bg->transform().setPosition(placement.position);
        bg->transform().setEulerAngles(placement.euler);
    }
    raiseLocalHeight(gameObject().transform().parent(), placement.differenceY);
    raiseLocalHeight(carmerMoveNode ? &carmerMoveNode->transform() : nullptr, placement.differenceY);
}

void FireCtr::initBulletNum() {
    if (isDailyMission()) return;
    int32_t count = configs ? configs->DefaultNumBullets : defaultConfigs().DefaultNumBullets;
    if (const LvConfigurations* variant = lvconfigs.get()) count = variant->DefaultNumBullets;
    numWave = shotAllowance(count, ArmsType, gameData());
}

void FireCtr::initPlane() {
    fp::GameObject* models = childAt(&gameObject(), {0, 0, 0, 0});
    if (!models) {
        fp::logError("battle: the firing post '" + gameObject().name() +
                     "' has no aircraft models at child 0/0/0/0; none is shown");
        return;
    }
    int p = gameData().curPlaneIndex;
    if (p == 4) {
        // The fifth aircraft is model 3 with another skin.
        fp::GameObject* mesh = childAt(models, {3, 3, 0, 0});
        fp::MeshRenderer* renderer = mesh ? mesh->getComponent<fp::MeshRenderer>() : nullptr;
        BattleHud* hud = UI_2d.get();
        if (renderer && hud && hud->getPlaneMat().size() > 1) renderer->material = hud->getPlaneMat()[1];
        else fp::logError("battle: aircraft 4 needs a mesh at model 3, child 3/0/0, and HUD skin planeMat[1]");
        p = 3;
    }
    for (int i = 0; i < models->transform().childCount(); ++i)
        models->transform().getChild(i)->gameObject().setActive(i == p);
}

void FireCtr::initCurWave() {
    fp::GameObject* units = NpcParentNode.get();
    if (!units) return;
    const int32_t w = gameData().curWaveNum;
    // Copy first: destroying takes effect later, but activation may run components that touch the hierarchy.
    std::vector<fp::GameObject*> children;
    for (fp::Transform* child : units->transform().children()) children.push_back(&child->gameObject());
    for (fp::GameObject* child : children) {
        int32_t wave = 0;
        bool removable = true;
        if (const NpcCtr* npc = child->getComponent<NpcCtr>()) wave = npc->waveNeedShow;
        else if (const ShipMoveCtr* group = child->getComponent<ShipMoveCtr>()) wave = group->waveNeedShow;
        else if (const refreshCtr* spawner = child->getComponent<refreshCtr>()) {
            wave = spawner->waveNeedShow;
            removable = false;  // a spawner of a past wave stays as it is
        } else if (const refreshCtrGlobal* global = child->getComponent<refreshCtrGlobal>()) {
            wave = global->waveNeedShow;
            removable = false;
        } else {
            continue;
        }
        if (wave == w) child->setActive(true);
        else if (wave > w) child->setActive(false);
        else if (removable) gameObject().world().destroy(child, 1.0);
    }
}

void FireCtr::playDroneEffect() {
    GameData& gd = gameData();
    setTimeScale(1);
    gd.isGameReady = true;
    fp::GameObject* rigChild = childAt(carmerMoveNode.get(), {0, 0});
    fp::Animator* camera = rigChild ? rigChild->getComponent<fp::Animator>() : nullptr;
    fp::GameObject* postChild = childAt(&gameObject(), {0});
    fp::Animator* post = postChild ? postChild->getComponent<fp::Animator>() : nullptr;
    if (camera) camera->play("jt", 0);
    if (post) post->play("main", 0);
    ensureAudioSource();
    AudioManager* player = AudioManager::instance();
    if (player) playApproachSound(*player);
    // From the second level on the approach runs faster, its sound too.
    const float speed = gd.curLevelNum > DefaultData::levelNeedShowSkip ? DefaultData::approachAniMult : 1.5f;
    if (camera) camera->speed = speed;
    if (post) post->speed = speed;
    if (player) player->changeSpeed(speed);
    if (BattleHud* hud = UI_2d.get()) hud->initTextGuide();
}

void FireCtr::startGame() {
    if (fp::GameObject* sight = sightOverlay()) {
        if (fp::GameObject* gatling = childAt(sight, {0})) gatling->setActive(ArmsType == arms::kGatling);
        if (fp::GameObject* launcher = childAt(sight, {1})) launcher->setActive(ArmsType == arms::kLauncher);
        sight->setActive(true);
    }
    if (BattleHud* hud = UI_2d.get()) hud->showFingerView(true);
    playShootAudio(false, 0);
    if (!isDailyMission()) {
        Helper::doLevelConversionReport(1, LevelID);
        Helper::doMiniLevelReport(1, gameData().curWaveNum);
        if (isParkourLevel) {
            fp::Transform* rigParent = carmerMoveNode ? carmerMoveNode->transform().parent() : nullptr;
            parkourCart = rigParent ? rigParent->gameObject().getComponent<fp::PathCart>() : nullptr;
            if (!parkourCart)
                fp::logError("battle: rail level without a path cart on the camera rig's parent; the rail never ends");
        } else {
            invoke("endGameByTime", DefaultData::maximumTime);
        }
    }
    if (configs && configs->isHoverLevel && carmerMoveNode) {
        if (fp::Transform* rigParent = carmerMoveNode->transform().parent())
            if (auto* hover = rigParent->gameObject().getComponent<fp::Animator>()) hover->play("weiyi1");
    }
}

fp::Co FireCtr::startGameRun() {
    co_await fp::waitSeconds(0.2);
    if (fp::PathCart* cart = parkourCart.get()) cart->setEnabled(true);
}

fp::Co FireCtr::timecountdown() {
    while (isPlaying()) {
        timeleft -= 1;
        if (BattleHud* hud = UI_2d.get()) hud->refreshClockView(Helper::TimeFormat(timeleft, 1), timeleft <= 10);
        if (timeleft <= 0) {
            endGameByTime();
            co_return;
        }
        co_await fp::waitSeconds(1);
    }
}

std::string FireCtr::tipsInfo() const {
    const LvConfigurations* c = lvconfigs.get();
    return c ? c->guideText : std::string();
}

float FireCtr::getFollowConfig(int32_t type) const {
    switch (type) {
    case 1: return CameraStopTime;
    case 2: return timeScaleStart;
    case 3: return timeScaleSpeed;
    default: return startMoveDelay;
    }
}

void FireCtr::playSkipAni() {
    fp::GameObject* rigChild = childAt(carmerMoveNode.get(), {0, 0});
    if (auto* camera = rigChild ? rigChild->getComponent<fp::Animator>() : nullptr) camera->play("jt2", 0);
    fp::GameObject* postChild = childAt(&gameObject(), {0});
    if (auto* post = postChild ? postChild->getComponent<fp::Animator>() : nullptr) post->play("main 2", 0);
}

// ---- Shared helpers ----

fp::GameObject* FireCtr::sightOverlay() const {
    const GunShoot* rig = gunshoot.get();
    return rig ? rig->mSight.get() : nullptr;
}

void FireCtr::showSightOverlay(bool show) const {
    if (fp::GameObject* sight = sightOverlay()) sight->setActive(show);
}

void FireCtr::showGatlingSign(bool show) const {
    if (const BattleHud* hud = UI_2d.get()) setActive(hud->getSignForGatling(), show);
}

void FireCtr::playOn(fp::Animator* animator, std::string_view state) const {
    if (animator) animator->play(state, 0);
}

fp::Animator* FireCtr::lensParentAnimator() const {
    const fp::Animator* lens = jingtouAni.get();
    fp::Transform* parent = lens ? lens->transform().parent() : nullptr;
    return parent ? parent->gameObject().getComponent<fp::Animator>() : nullptr;
}

fp::ParticleEffect* FireCtr::muzzleEffect() const {
    const int32_t effect = gameData().inLvBulletEffect;
    if (effect < 0 || static_cast<size_t>(effect) >= fireParticle.size()) return nullptr;
    return fireParticle[static_cast<size_t>(effect)].get();
}

void FireCtr::playApproachSound(AudioManager& player) {
    // The intro overlay hands over in the frame the post starts in: one approach, one sound.
    const uint64_t frame = fp::Runtime::current().clock().frameCount();
    if (frame == approachSoundFrame_) return;
    approachSoundFrame_ = frame;
    fp::AudioSource* source = player.audioS.get();
    const fp::AudioClip* clip = AudioClipsSource::sharedClip(AudioClipsSource::kApproach);
    if (!source || !clip) return;
    // The source's own voice, not a one-shot: a later approach replaces it and the one-shots go on.
    source->pitch = 1;
    source->clip = clip;
    source->play();
}

void FireCtr::ensureAudioSource() {
    if (!audioShoot) audioShoot = gameObject().getComponent<fp::AudioSource>();
}

}  // namespace firepost
