// The battle HUD: set-up, the layout it relies on, and the in-battle display (kill counter, wave marks, shots,
// health, clock, guide text, hints and warnings).
#include "battle_ui/ui_ctr.h"

#include <cstdint>
#include <string>

#include "battle/fire_ctr.h"
#include "battle_ui/buff_info.h"
#include "battle_ui/ui_ctr_internal.h"
#include "platform/base/log.h"
#include "platform/store/prefs.h"
#include "platform/core/runtime.h"
#include "platform/ui/ui_text.h"
#include "state/scene_controller.h"
#include "state/default_data.h"
#include "state/game_data.h"
#include "ui_common/click_listern.h"
#include "ui_common/typewriter_effect.h"

namespace firepost {

using hud::childAt;
using hud::show;
// The views' widget positions (hud::game_view, hud::fail_view, ...).
using namespace hud;

namespace hud_detail {

GameData& gameData() { return GameData::instance(); }

const DefaultData::TaskInfo& taskOfToday() {
    const auto& tasks = DefaultData::TaskConfigs;
    int32_t i = gameData().mDayIndex;
    // The battle set-up reports a stored index outside the table; here it only must not read past it.
    if (i < 0 || static_cast<size_t>(i) >= tasks.size()) i = 0;
    return tasks[static_cast<size_t>(i)];
}

}  // namespace hud_detail

using namespace hud_detail;

void UICtr::describeInvokables(fp::InvokeTable<UICtr>& t) {
    t.add<&UICtr::skipClick>("skipClick");
    t.add<&UICtr::showSettingView>("showSettingView");
    t.add<&UICtr::showDebugView>("showDebugView");
    t.add<&UICtr::showWarningTips>("showWarningTips");
    t.add<&UICtr::showLowHealthyView>("showLowHealthyView");
}

// ---- Lifecycle ----

void UICtr::start() {
    fp::Transform& root = transform();
    // The last child of the HUD root is the debug button.
    if (root.childCount() > 0) show(&root.getChild(root.childCount() - 1)->gameObject(), DefaultData::isDebugMode);
    show(warningTips, false);
    show(lowHealthyView, false);
    show(fingerView, false);
    show(signForGatling, false);
    show(successViewTask, false);
    show(failedViewTask, false);
    fireFinger = fp::Runtime::current().prefs().getInt(kFireFingerKey, 0) == 0;
}

void UICtr::update() {
    updateMissileCooldown();
    updateProgressFill();
    updateMultiplierNeedle();
}

// ---- Set-up ----

void UICtr::init() {
    audios = gameObject().getComponent<fp::AudioSource>();
    if (fp::GameObject* post = gameObject().world().findWithTag("Player")) player = post->getComponent<FireCtr>();
    const std::vector<std::string> missing = missingLayout();
    if (!missing.empty()) {
        std::string list;
        for (const std::string& m : missing) list += (list.empty() ? "" : "; ") + m;
        fp::logError("hud: the HUD '" + gameObject().name() + "' lacks " + std::to_string(missing.size()) +
                     " layout element(s), which stay blank: " + list);
    }

    show(resultView, false);
    show(failView, false);
    show(gameView, false);
    show(resultViewNew, false);
    show(childAt(resultView, result_view::unlockPanel), false);
    numBulletLabel = childAt(gameView, game_view::bulletText);
    resultProgress = childAt(resultView, result_view::progress);
    MissileFireBtn = childAt(gameView, game_view::missileButton);
    FireProgress = hud::imageOf(childAt(gameView, game_view::missileShade));
    FireReady = childAt(gameView, game_view::missileReady);
    FireFinger = childAt(gameView, game_view::missileFinger);
    fireAni = hud::animatorOf(childAt(gameView, game_view::missileIcon));
    parkourNode = childAt(gameView, game_view::railNode);
    clockNode = childAt(gameView, game_view::clockNode);
    resultKilledNode = childAt(resultViewNew, result_view_new::kills);
    resultHonorNode1 = childAt(resultViewNew, result_view_new::honour1);
    resultHonorNode2 = childAt(resultViewNew, result_view_new::honour2);
    resultMoneyNode = childAt(resultView, result_view::rewardItems);
    if (fp::Image* shade = FireProgress.get()) shade->setFillAmount(1);

    FireCtr* post = player.get();
    if (!post) {
        fp::logError("hud: no battle driver (FireCtr) on an object tagged \"Player\"; the HUD '" +
                     gameObject().name() + "' shows no level data");
        return;
    }
    const GameData& gd = gameData();

    // Wave indicator: variant k (child k) serves levels of k + 1 waves.
    fp::GameObject* indicator = childAt(gameView, game_view::waveIndicator);
    const int waves = static_cast<int>(post->curLvConfing.size());
    curWaveNode = nullptr;
    if (waves == 1) {
        show(indicator, false);
    } else if (indicator) {
        show(indicator, true);
        for (int i = 1; i < indicator->transform().childCount(); ++i) {
            fp::GameObject* variant = &indicator->transform().getChild(i)->gameObject();
            show(variant, i == waves - 1);
            if (i == waves - 1) curWaveNode = variant;
        }
        refreshCurWaveNode();
    }

    fp::GameObject* title = childAt(gameView, game_view::levelTitle);
    show(parkourNode, post->isParkourLevel);
    show(title, !post->isParkourLevel);
    hud::setText(title, isDailyMission() ? taskOfToday().SceneName : "Level " + std::to_string(gd.curLevelNum));

    numTotal = post->quantityToKill;
    registerInit();
    refreshGameView();

    if (const std::string tips = post->tipsInfo(); !tips.empty()) hud::setText(childAt(taskTipsView, task_tips_view::tipText), tips);
    // The tip reads on any sky over its plate; a tip panel without a text shows no empty plate.
    const fp::Text* tip = hud::textOf(childAt(taskTipsView, task_tips_view::tipText));
    show(childAt(taskTipsView, task_tips_view::plate), tip && !tip->text().empty());

    fp::GameObject* targetLine = childAt(gameView, game_view::targetLine);
    const std::string& target = post->targetText;
    if (isDailyMission()) {
        show(clockNode, true);
        show(targetLine, false);
        fp::GameObject* clockTarget = childAt(clockNode, {1});
        show(clockTarget, !target.empty());
        if (!target.empty()) hud::setText(clockTarget, target);
    } else {
        show(clockNode, false);
        show(targetLine, !target.empty());
        if (!target.empty()) hud::setText(targetLine, target);
    }

    show(skipButton, !isDailyMission() && gd.isLastLevelFailed);
}

void UICtr::registerInit() {
    auto bind = [](fp::GameObject* button, ClickCallBack click) {
        if (button) ClickListern::AddCallBack(&button->transform(), std::move(click), {}, {}, {});
    };
    const ClickCallBack doubleReward = ClickListern::memberCallBack<&UICtr::doubleClick>(*this);
    const ClickCallBack next = ClickListern::memberCallBack<&UICtr::nextClick>(*this);
    const ClickCallBack restart = ClickListern::memberCallBack<&UICtr::restartClick>(*this);
    bind(childAt(resultView, result_view::doubleButton), doubleReward);
    bind(childAt(resultViewNew, result_view_new::doubleButton), doubleReward);
    bind(childAt(successViewTask, success_view_task::doubleButton), doubleReward);
    bind(childAt(resultView, result_view::nextButton), next);
    bind(childAt(resultViewNew, result_view_new::nextButton), next);
    bind(childAt(successViewTask, success_view_task::nextButton), next);
    bind(childAt(failView, fail_view::restartButton), restart);
    bind(childAt(failView, fail_view::reviveRestartButton), restart);
    bind(childAt(failedViewTask, failed_view_task::restartButton), restart);
    bind(childAt(failView, fail_view::reviveButton), ClickListern::memberCallBack<&UICtr::reviceBtnClick>(*this));
    bind(childAt(failView, fail_view::strengthenButton), ClickListern::memberCallBack<&UICtr::strengthenClick>(*this));
    bind(childAt(resultView, result_view::claimButton), ClickListern::memberCallBack<&UICtr::getArms>(*this));
    bind(MissileFireBtn.get(), ClickListern::memberCallBack<&UICtr::startMissileFireClick>(*this));
}

std::vector<std::string> UICtr::missingLayout() const {
    using hud::Need;
    const fp::GameObject* root = &gameObject();
    const fp::GameObject* game = gameView.get();
    const fp::GameObject* win = resultView.get();
    const fp::GameObject* plain = resultViewNew.get();
    const fp::GameObject* task = successViewTask.get();
    const fp::GameObject* fail = failView.get();
    std::vector<hud::LayoutElement> layout = {
        {root, "HUD", hud_root::damageOverlay1, Need::Object, "damage overlay 1"},
        {root, "HUD", hud_root::damageOverlay2, Need::Object, "damage overlay 2"},
        {root, "HUD", hud_root::damageOverlay3, Need::Object, "damage overlay 3"},
        {game, "gameView", game_view::killCounter, Need::Animator, "kill counter"},
        {game, "gameView", game_view::killCounterText, Need::Text, "kill counter text"},
        {game, "gameView", game_view::waveIndicator, Need::Object, "wave indicator"},
        {game, "gameView", game_view::levelTitle, Need::Text, "level title"},
        {game, "gameView", game_view::bulletPanel, Need::Object, "bullet panel"},
        {game, "gameView", game_view::bulletText, Need::Text, "bullet text"},
        {game, "gameView", game_view::missileButton, Need::Relay, "missile button"},
        {game, "gameView", game_view::missileShade, Need::Image, "missile cooldown shade"},
        {game, "gameView", game_view::missileIcon, Need::Animator, "missile icon"},
        {game, "gameView", game_view::missileCountText, Need::Text, "missile count badge"},
        {game, "gameView", game_view::missileVideoBadge, Need::Object, "missile video badge"},
        {game, "gameView", game_view::missileFinger, Need::Object, "missile hint finger"},
        {game, "gameView", game_view::railBar, Need::Image, "rail-level bar"},
        {game, "gameView", game_view::targetLine, Need::Text, "target line"},
        {game, "gameView", game_view::clockText, Need::Text, "clock text"},
        {game, "gameView", game_view::clockText, Need::Animator, "clock animator"},
        {game, "gameView", game_view::clockTarget, Need::Text, "clock target text"},
        {win, "resultView", result_view::weaponPicture, Need::Image, "weapon picture"},
        {win, "resultView", result_view::progressFill, Need::Image, "progress bar fill"},
        {win, "resultView", result_view::progressText, Need::Text, "progress bar text"},
        {win, "resultView", result_view::multiplier, Need::Animator, "multiplier bar"},
        {win, "resultView", result_view::doubleButton, Need::Relay, "double-reward button"},
        {win, "resultView", result_view::nextButton, Need::Relay, "next button"},
        {win, "resultView", result_view::moneyText, Need::Text, "money item"},
        {win, "resultView", result_view::groupText, Need::Text, "group item"},
        {win, "resultView", result_view::unlockPicture, Need::Image, "weapon-unlock picture"},
        {win, "resultView", result_view::claimButton, Need::Relay, "claim button"},
        {win, "resultView", result_view::debugMark, Need::Object, "debug mark"},
        {plain, "resultViewNew", result_view_new::killsText, Need::Text, "kills text"},
        {plain, "resultViewNew", result_view_new::honour1, Need::Text, "honour line 1 label"},
        {plain, "resultViewNew", result_view_new::honour1Number, Need::Text, "honour line 1 number"},
        {plain, "resultViewNew", result_view_new::honour2, Need::Text, "honour line 2 label"},
        {plain, "resultViewNew", result_view_new::honour2Number, Need::Text, "honour line 2 number"},
        {plain, "resultViewNew", result_view_new::multiplier, Need::Animator, "multiplier bar"},
        {plain, "resultViewNew", result_view_new::doubleButton, Need::Relay, "double-reward button"},
        {plain, "resultViewNew", result_view_new::moneyText, Need::Text, "money item"},
        {plain, "resultViewNew", result_view_new::groupText, Need::Text, "group item"},
        {plain, "resultViewNew", result_view_new::debugMark, Need::Object, "debug mark"},
        {plain, "resultViewNew", result_view_new::nextButton, Need::Relay, "next button"},
        {task, "successViewTask", success_view_task::row1, Need::Text, "mission row 1"},
        {task, "successViewTask", success_view_task::row2, Need::Text, "mission row 2"},
        {task, "successViewTask", success_view_task::row3, Need::Text, "mission row 3"},
        {task, "successViewTask", success_view_task::multiplier, Need::Animator, "multiplier bar"},
        {task, "successViewTask", success_view_task::doubleButton, Need::Relay, "double-reward button"},
        {task, "successViewTask", success_view_task::moneyText, Need::Text, "mission money"},
        {task, "successViewTask", success_view_task::nextButton, Need::Relay, "next button"},
        {fail, "failView", fail_view::restartButton, Need::Relay, "restart button"},
        {fail, "failView", fail_view::reviveNotice, Need::Object, "revive panel's notice"},
        {fail, "failView", fail_view::reviveButton, Need::Relay, "revive button"},
        {fail, "failView", fail_view::reviveRestartButton, Need::Relay, "revive panel's restart button"},
        {fail, "failView", fail_view::strengthenButton, Need::Relay, "strengthen button"},
        {failedViewTask.get(), "failedViewTask", failed_view_task::restartButton, Need::Relay, "restart button"},
        {missileVideoView.get(), "missileVideoView", missile_video_view::videoButton, Need::Object, "video button"},
        {taskTipsView.get(), "taskTipsView", task_tips_view::tipText, Need::Text, "tip text"},
        {bufficon1.get(), "bufficon1", buff_icon::picture, Need::Image, "bonus picture"},
        {bufficon1.get(), "bufficon1", buff_icon::amount, Need::Text, "bonus amount"},
        {bufficon2.get(), "bufficon2", buff_icon::picture, Need::Image, "bonus picture"},
        {bufficon2.get(), "bufficon2", buff_icon::amount, Need::Text, "bonus amount"},
        {mbloodView ? &mbloodView->gameObject() : nullptr, "mbloodView", {}, Need::Image, "health bar"},
        {warningTips.get(), "warningTips", {}, Need::Object, "warning banner"},
        {lowHealthyView.get(), "lowHealthyView", {}, Need::Object, "hit flash"},
        {fingerView.get(), "fingerView", {}, Need::Object, "tap-to-start hint"},
        {releaseView.get(), "releaseView", {}, Need::Object, "release tip"},
        {skipButton.get(), "skipButton", {}, Need::Object, "skip button"},
    };
    if (hasTextGuide()) layout.push_back({TextGuideView.get(), "TextGuideView", {}, Need::Object, "guide panel"});
    std::vector<std::string> out = hud::missingElements(layout);
    if (clips.size() < static_cast<size_t>(kClipCount))
        out.push_back("clips (" + std::to_string(clips.size()) + " of " + std::to_string(kClipCount) + " sounds)");
    return out;
}

// ---- The in-battle display ----

std::string UICtr::killCounterText(int32_t kills, int32_t quota) {
    const std::string k = std::to_string(kills);
    if (quota == 0) return "<size=40><color=#FFB600>" + k + "</color></size>";
    const std::string q = std::to_string(quota);
    if (kills < quota) return "<size=40>" + k + "</size>/<color=#ff0000ff>" + q + "</color>";
    return "<size=40><color=#FFB600>" + k + "</color></size>/<color=#FFB600>" + q + "</color>";
}

void UICtr::refreshGameView() { hud::setText(childAt(gameView, game_view::killCounterText), killCounterText(numCur, numTotal)); }

void UICtr::onceKill() {
    numCur += 1;
    hud::play(childAt(gameView, game_view::killCounter), "mubiao");
    refreshGameView();
}

void UICtr::refreshCurWaveNode() {
    fp::GameObject* variant = curWaveNode.get();
    if (!variant) return;
    const int32_t wave = gameData().curWaveNum;
    for (int i = 0; i < variant->transform().childCount(); ++i) {
        fp::GameObject* mark = &variant->transform().getChild(i)->gameObject();
        show(childAt(mark, {1}), wave == i + 1);
        show(childAt(mark, {2}), i < wave - 1);
    }
}

bool UICtr::isShotCountLow(int32_t total, int32_t left) {
    // Exactly 30 % left is not yet low. Counted in whole numbers: in 32-bit float 50 x 0.3 reads 15.000001, which
    // would turn 15 of 50 red while 3 of 10 stays white.
    return static_cast<int64_t>(total) * 3 > static_cast<int64_t>(left) * 10;
}

void UICtr::onceShoot(int32_t num) {
    fp::GameObject* label = numBulletLabel.get();
    const int32_t left = bulletNum - num;
    hud::setText(label, "X" + std::to_string(left));
    if (fp::Text* text = hud::textOf(label))
        text->setColor(isShotCountLow(bulletTotal, left) ? fp::Color(1, 0, 0, 1) : fp::Color(1, 1, 1, 1));
}

void UICtr::refreshBulletNum() {
    FireCtr* post = player.get();
    if (!post) return;
    post->refreshBulletNum();
    bulletNum = bulletTotal = post->numWave;
    show(childAt(gameView, game_view::bulletPanel), post->numWave != 0);
    onceShoot(0);
}

fp::GameObject* UICtr::damageOverlay(int i) { return childAt(&gameObject(), {hud_root::firstDamageOverlay + i}); }

void UICtr::refreshBloodViewShow(float pro) {
    if (fp::Image* bar = mbloodView.get()) bar->setFillAmount(pro);
    // Float thresholds: a health of exactly 0.85 shows the first overlay.
    show(damageOverlay(0), pro <= 0.85f);
    show(damageOverlay(1), pro <= 0.65f);
    show(damageOverlay(2), pro <= 0.3f);
}

void UICtr::refreshClockView(const std::string& times, bool isWarning) {
    if (!isDailyMission()) {
        show(clockNode, false);
        return;
    }
    show(clockNode, true);
    fp::GameObject* text = childAt(clockNode, {0});
    hud::setText(text, times);
    hud::play(text, isWarning ? "djs1" : "djs");
}

void UICtr::updateParkourProgress(float pro) { hud::setFill(childAt(parkourNode, {1}), pro); }

void UICtr::showGameView() {
    if (hasTextGuide() && hud::isShown(TextGuideView)) return;
    const FireCtr* post = player.get();
    if (post && post->configs && post->configs->isRecoderMode) return;
    canFire = true;
    if (post && post->canShowAssistWeapon()) {
        if (fp::Image* shade = FireProgress.get()) shade->setFillAmount(0);
        show(MissileFireBtn, true);
        show(FireFinger, fireFinger);
        if (fireFinger) {
            // The first sight of the button gives two missiles, once per installation.
            GameData& gd = gameData();
            if (gd.homingMissileTimes == 0) gd.homingMissileTimes = 2;
            fp::Runtime::current().prefs().setInt(kFireFingerKey, 1);
        }
        show(FireReady, true);
        refreshMissileBadges();
    } else {
        show(MissileFireBtn, false);
    }
    show(gameView, true);
    refreshFireBtn();
    if (fp::Image* bar = mbloodView.get())
        if (fp::Transform* frame = bar->transform().parent()) show(&frame->gameObject(), true);

    const GameData& gd = gameData();
    const fp::Ref<fp::GameObject>* icons[] = {&bufficon1, &bufficon2};
    const buffInfo* bonuses[] = {gd.buffHave1, gd.buffHave2};
    for (int i = 0; i < 2; ++i) {
        fp::GameObject* icon = icons[i]->get();
        const buffInfo* bonus = bonuses[i];
        show(icon, bonus != nullptr);
        if (!bonus) continue;
        hud::setSprite(childAt(icon, {1}), bonus->sp.get());
        fp::GameObject* amount = childAt(icon, {2});
        const bool isDamage = bonus->mIndex == buffInfo::kExtraDamage;
        show(amount, isDamage);
        if (isDamage) hud::setText(amount, "+" + std::to_string(bonus->damageNum));
    }
}

void UICtr::showFingerView(bool isShow) {
    if (hud::isShown(fingerView) && !isShow) {
        refreshBulletNum();
        if (isDailyMission()) showGameView();
        else show(taskTipsView, true);
    }
    if (isShow) show(TextGuideView, false);
    show(fingerView, isShow);
}

void UICtr::doNextWave() {
    const FireCtr* post = player.get();
    numCur = 0;
    numTotal = post ? post->quantityToKill : 0;
    refreshGameView();
    show(gameView, false);
    if (!hasTextGuide() || !post) return;
    const GameData& gd = gameData();
    const auto& guide = post->mCurGuideText;
    if (gd.curLevelNum < static_cast<int32_t>(SceneController::sceneNames.size()) && gd.curWaveNum >= 1 &&
        static_cast<int32_t>(guide.size()) >= gd.curWaveNum) {
        show(TextGuideView, true);
        if (TypewriterEffect* typer = TextGuideView->getComponent<TypewriterEffect>()) {
            typer->setEnabled(true);
            typer->StartEffect(guide[static_cast<size_t>(gd.curWaveNum - 1)]);
        }
    }
}

void UICtr::startNextWave() {
    fp::Runtime::current().clock().setTimeScale(1);
    if (hasTextGuide() && hud::isShown(TextGuideView)) return;
    show(gameView, true);
    refreshFireBtn();
}

void UICtr::initTextGuide() {
    if (!player) {
        if (fp::GameObject* post = gameObject().world().findWithTag("Player")) player = post->getComponent<FireCtr>();
    }
    const FireCtr* post = player.get();
    if (!hasTextGuide() || !post || post->mCurGuideText.empty()) return;
    const auto campaignScenes =
        static_cast<int32_t>(SceneController::sceneNames.size() + SceneController::sceneNamesSecond.size());
    if (gameData().curLevelNum > campaignScenes) return;
    show(TextGuideView, true);
    if (TypewriterEffect* typer = TextGuideView->getComponent<TypewriterEffect>()) {
        typer->setEnabled(true);
        typer->StartEffect(post->mCurGuideText.front());
    }
    // The guide listens to the pointer-down slot: a touch anywhere on the panel dismisses it.
    ClickCallBack touch = ClickListern::memberCallBack<&UICtr::newuserTouch>(*this);
    ClickListern::AddCallBack(&TextGuideView->transform(), {}, std::move(touch), {}, {});
}

void UICtr::newuserTouch(fp::Transform& /*trans*/, const std::any& /*param*/) {
    if (gameData().GameState != EmployeeState::Playing) return;
    show(TextGuideView, false);
}

void UICtr::showMissileFireTips(bool isShow) { show(releaseView, isShow); }
void UICtr::showWarningTips() { show(warningTips, true); }
void UICtr::showLowHealthyView() { show(lowHealthyView, true); }
void UICtr::showSettingView() {
    playButtonClick();
    show(settingView, true);
}
void UICtr::showDebugView() { show(mDebugView, true); }

// ---- Helpers ----

bool UICtr::hasTextGuide() const {
    return TextGuideView && transform().childCount() >= kTextGuideChildren;
}

bool UICtr::isDailyMission() const { return gameData().isTaskLevel; }

void UICtr::playClip(int index) {
    fp::AudioSource* source = audios.get();
    if (!source || index < 0 || static_cast<size_t>(index) >= clips.size()) return;
    if (const fp::AudioClip* clip = clips[static_cast<size_t>(index)].get()) source->playOneShot(clip);
}

const fp::GameObject* UICtr::guideArrowPrefab() const {
    const fp::Template* arrow = arrowPrefab.get();
    return arrow ? arrow->prototype() : nullptr;
}

fp::GameObject* UICtr::guideArrowNode() const { return arrowNode.get(); }

}  // namespace firepost
