// The battle HUD: the component on the user-interface canvas of every battle scene, whose object is the HUD root.
// While a level runs it shows the kill counter, the wave marks, the level title, the shots left, the post's
// health with its damage overlays, the daily-mission clock, the target and tip texts, the bonus icons, the
// tap-to-start hint, warnings, the typed guide text and the missile button with its cooldown and video offer.
// When the level ends it runs the result sequence: one of five end-of-level views, the money, the weapon
// progress, the group points, the rewarded videos (revive, double reward, skip) and the way out of the level.
//
// The battle driver (FireCtr) owns the battle and calls in; the HUD reads the driver's fields and GameData and
// calls back to launch a missile strike, recount the shots, revive and skip. Widgets are found by fixed child
// positions (missingLayout() checks every one); a missing widget is reported once at set-up and skipped from
// then on.
//
// Sources: ui_ctr.cpp (set-up and the in-battle display), ui_ctr_missile.cpp (the missile button),
// ui_ctr_result.cpp (the result views, videos and leaving).
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "battle_ui/hud_layout.h"
#include "platform/animation/animator.h"
#include "platform/core/assets.h"
#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/content/content.h"
#include "platform/core/coroutine.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/scheduler.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_image.h"
#include "state/battle_hud.h"

namespace firepost {

class FireCtr;

class UICtr : public BattleHud {
public:
    static constexpr std::string_view kTypeName = "UICtr";

    /// Sounds of `clips`.
    static constexpr int kClipButton = 0;        // a result button is pressed
    static constexpr int kClipProgressFill = 1;  // the weapon-progress bar starts to fill
    static constexpr int kClipWin = 2;
    static constexpr int kClipLose = 3;
    static constexpr int kClipProgressFull = 4;  // the weapon progress reaches 100
    static constexpr int kClipRefused = 5;       // missile button not usable, or no video for a missile
    static constexpr int kClipCount = 6;

    /// Preference keys: the missile button's first-use hint and gift, and the missile dialog's showings.
    static constexpr std::string_view kFireFingerKey = "fire_finger_local";
    static constexpr std::string_view kMissilePopUpKey = "MissilePopUpTimes";
    /// Showings of the missile dialog before a press goes straight to the video.
    static constexpr int32_t kMissileDialogShowings = 3;
    /// Fewest HUD root children of a scene with a text guide.
    static constexpr int kTextGuideChildren = 9;

    // ---- Fields, in declaration order. Scene values are visited; the others are found or computed. ----
    fp::Ref<fp::GameObject> resultView;     // progress win view
    fp::Ref<fp::GameObject> gameView;       // the in-battle panel
    fp::Ref<fp::GameObject> failView;       // defeat view
    fp::Ref<fp::GameObject> curWaveNode;    // the wave-indicator variant of this level's wave count, or empty
    fp::Ref<fp::GameObject> numBulletLabel;  // text of the bullet panel
    fp::Ref<fp::GameObject> resultProgress;  // progress bar of resultView
    fp::Ref<fp::GameObject> resultViewNew;  // plain win view
    fp::Ref<FireCtr> player;                // the battle driver, on the object tagged "Player"
    int32_t numTotal = 0;                   // kills required in the current wave
    int32_t bulletNum = 0;                  // the shot allowance
    bool canResultProgressLive = false;     // the weapon-progress bar is filling
    std::vector<fp::AssetRef<fp::Sprite>> arms;  // weapon pictures in unlock order
    float curProgress = 0;                  // weapon progress shown, percent
    bool canFire = false;                   // the missile button is ready
    bool fireFinger = false;                // show the missile hint finger
    fp::Ref<fp::GameObject> MissileFireBtn;  // the missile button
    fp::Ref<fp::Image> FireProgress;        // cooldown shade, fill 0..1
    fp::Ref<fp::GameObject> FireReady;      // ready group: icon, count badge, video badge
    fp::Ref<fp::GameObject> FireFinger;     // the missile hint finger
    fp::Ref<fp::AudioSource> audios;        // the canvas's own audio source
    std::vector<fp::AssetRef<fp::AudioClip>> clips;  // interface sounds, kClip* above
    fp::Ref<fp::GameObject> warningTips;    // banner when a flagged enemy starts
    fp::Ref<fp::GameObject> lowHealthyView;  // hit flash
    fp::Ref<fp::GameObject> fingerView;     // tap-to-start hint
    fp::Ref<fp::GameObject> taskTipsView;   // the level's tip panel; child 1 is a text
    fp::Ref<fp::GameObject> parkourNode;    // rail-level progress bar; child 1 image filled 0..1
    fp::Ref<fp::GameObject> settingView;
    fp::Ref<fp::GameObject> resultKilledNode, resultHonorNode1, resultHonorNode2, resultMoneyNode;
    fp::Ref<fp::Image> mbloodView;          // the post's health bar, fill 0..1; its parent is the bar's frame
    float perAdd_Arms = 10;                 // weapon-progress animation speed, percent per second
    fp::Ref<fp::GameObject> mDebugView;
    fp::Ref<fp::GameObject> bloodNode;      // where enemy units place their floating health bars
    fp::Ref<fp::GameObject> TextGuideView;  // guide-text panel with a TypewriterEffect
    fp::Ref<fp::GameObject> releaseView;    // tip shown when the fire button has been held for a while
    fp::Ref<fp::GameObject> signForGatling;  // aiming sign of the scoped gatling; child 2 animator
    fp::AssetRef<fp::Template> arrowPrefab;  // guide arrow template
    fp::Ref<fp::GameObject> arrowNode;      // parent of the guide arrows
    fp::Ref<fp::GameObject> successViewTask, failedViewTask;  // daily-mission win and defeat views
    fp::Ref<fp::GameObject> clockNode;      // daily-mission clock
    fp::Ref<fp::GameObject> skipButton;
    fp::Ref<fp::GameObject> missileVideoView;  // dialog offering a free missile for a video
    fp::Ref<fp::Animator> multipleAni;      // animator of the multiplier bar of the open win view
    fp::Ref<fp::GameObject> bufficon1, bufficon2;  // icons of the first and second battle bonus
    fp::Ref<fp::Animator> fireAni;          // animator of the missile icon
    std::vector<fp::AssetRef<fp::Material>> planeMat;  // aircraft skins; 1 is the fifth aircraft's
    float missileTimeTotal = 0;             // seconds of the missile cooldown elapsed
    int32_t numCur = 0;                     // kills in the current wave
    bool isArmsProgressShow = false;        // the progress win view is used
    int32_t bulletTotal = 0;                // the shot allowance when last copied; base of the low-shots colour

    template <class V>
    void visitFields(V& v) {
        v("resultView", resultView);
        v("gameView", gameView);
        v("failView", failView);
        v("resultViewNew", resultViewNew);
        v("arms", arms);
        v("clips", clips);
        v("warningTips", warningTips);
        v("lowHealthyView", lowHealthyView);
        v("fingerView", fingerView);
        v("taskTipsView", taskTipsView);
        v("settingView", settingView);
        v("mbloodView", mbloodView);
        v("mDebugView", mDebugView);
        v("bloodNode", bloodNode);
        v("TextGuideView", TextGuideView);
        v("releaseView", releaseView);
        v("signForGatling", signForGatling);
        v("arrowPrefab", arrowPrefab);
        v("arrowNode", arrowNode);
        v("successViewTask", successViewTask);
        v("failedViewTask", failedViewTask);
        v("skipButton", skipButton);
        v("missileVideoView", missileVideoView);
        v("bufficon1", bufficon1);
        v("bufficon2", bufficon2);
        v("planeMat", planeMat);
    }

    /// Operations the scene wires to buttons: "skipClick", "showSettingView", "showDebugView" (and, with an
    /// argument, "missileVideoClick", registered with the HUD's components).
    static void describeInvokables(fp::InvokeTable<UICtr>& t);

    // ---- Lifecycle ----
    void start() override;
    void update() override;

    // ---- Set-up and the in-battle display ----
    /// Builds the HUD for the level, once, after the driver has read the configuration.
    void init() override;
    /// Binds the result and missile buttons to their handlers.
    void registerInit();
    /// Redraws the wave marks from GameData.curWaveNum.
    void refreshCurWaveNode() override;
    /// Shows the remaining shots, `num` being the shots fired so far.
    void onceShoot(int32_t num) override;
    /// One more kill in the current wave.
    void onceKill() override;
    void showGameView() override;
    /// A new wave's quota: the counter restarts and the panel hides during the travel.
    void doNextWave() override;
    /// The post has reached the next wave: time runs at 1 and the panel shows again.
    void startNextWave() override;
    void initTextGuide() override;
    /// Shows (true) or dismisses (false, the first touch) the tap-to-start hint.
    void showFingerView(bool isShow) override;
    /// Recounts the shots through the driver and shows the full allowance.
    void refreshBulletNum();
    /// Health bar fill, current / total health, 0..1.
    void refreshBloodViewShow(float pro) override;
    /// The daily-mission clock: `times` as "mm:ss", warning look at 10 seconds or less.
    void refreshClockView(const std::string& times, bool isWarning) override;
    /// Rail progress 0..1.
    void updateParkourProgress(float pro) override;
    void showMissileFireTips(bool isShow) override;
    void showWarningTips() override;
    void showLowHealthyView() override;
    void showSettingView();
    void showDebugView();
    /// Pointer-down on the guide panel: dismisses the guide text while the battle runs.
    void newuserTouch(fp::Transform& trans, const std::any& param);
    /// Writes the kill counter.
    void refreshGameView();

    // ---- The missile button ----
    /// Uses a free missile, or offers one for a video.
    void startMissileFireClick(fp::Transform& trans, const std::any& param);
    /// The dialog's buttons: true watches a video for one free missile, false closes the dialog.
    void missileVideoClick(bool isVideo);
    /// The missile icon's animation: "daodan1" with free missiles, else "daodan".
    void refreshFireBtn();

    // ---- Results ----
    /// Opens the result view after `times` seconds of game time.
    void showResultView(float times) override;
    /// The revive video succeeded: the defeat view closes and the battle panel shows again.
    void doRevive() override;
    /// The skip button: a rewarded video that skips the level.
    void skipClick();
    void nextClick(fp::Transform& trans, const std::any& param);
    void restartClick(fp::Transform& trans, const std::any& param);
    void strengthenClick(fp::Transform& trans, const std::any& param);
    void doubleClick(fp::Transform& trans, const std::any& param);
    void reviceBtnClick(fp::Transform& trans, const std::any& param);
    void getArms(fp::Transform& trans, const std::any& param);
    /// Leaves the level, after an interstitial from level 4 on; `eventName` is the interstitial's placement.
    void toNextScence(const std::string& eventName);

    // ---- Rules, for the views and their tests ----
    /// The kill counter's rich text for `kills` of `quota`.
    static std::string killCounterText(int32_t kills, int32_t quota);
    /// True when `left` shots are fewer than 30 % of `total` (the red look); exactly 30 % is not.
    static bool isShotCountLow(int32_t total, int32_t left);
    /// The double-reward multiple for the multiplier bar's phase 0..1.
    static float multipleByPhase(float phase);
    /// Where the multiplier bar's needle stands at phase 0..1, from -1 (the bar's left end) to 1 (its right end):
    /// it sweeps right and back once a loop, and stands over the zone of the multiple `multipleByPhase` pays.
    static float needleAt(float phase);
    /// Why the level was lost, as the defeat views say it.
    std::string defeatReason() const;

    /// Every layout element the HUD uses that is missing in this HUD, as "what (root/path, kind)".
    std::vector<std::string> missingLayout() const;

    // GuideArrowSource
    const fp::GameObject* guideArrowPrefab() const override;
    fp::GameObject* guideArrowNode() const override;

    // ---- The widgets the post and the units reach through the HUD's face ----
    fp::GameObject* getBloodNode() const override { return bloodNode.get(); }
    fp::GameObject* getSignForGatling() const override { return signForGatling.get(); }
    const std::vector<fp::AssetRef<fp::Material>>& getPlaneMat() const override { return planeMat; }

    /// The result buttons' click, for the other buttons of the battle's panels.
    void playButtonClick() { playClip(kClipButton); }

private:
    bool hasTextGuide() const;
    bool isDailyMission() const;
    void playClip(int index);
    /// The count and video badges of the missile button.
    void refreshMissileBadges();
    void updateMissileCooldown();
    /// The damage overlays, HUD root children 2, 3, 4.
    fp::GameObject* damageOverlay(int i);

    /// Stores everything the result will show (level, group points, weapon progress, daily marker, money) in one
    /// transaction, as soon as the result is known; the views that open later only show it.
    void settleResult(bool groupPointsCounted);
    fp::Co resultSequence(float times);
    /// Defeat: the defeat view of the level's kind, with the revive panel where it is offered.
    void openDefeatView();
    void openWinView();
    void openProgressView();
    void openPlainView();
    void openTaskWinView();
    fp::Co startProgressFill();
    void updateProgressFill();
    /// Keeps the open win view's needle over the multiplier bar's phase.
    void updateMultiplierNeedle();
    /// The progress filling has reached the new progress: unlock panel or buttons, then the money.
    void finishProgressFill();
    /// The level's money the open view shows; the part not settled yet (kills during the wait) is paid now.
    int32_t payLevelMoney();
    fp::Co nextButtonDelay(float t);
    /// Hides the three win and defeat views of the campaign.
    void hideResultViews();
    /// Asks for the rewarded video `placement`; `onResult(hud, watched)` runs while this HUD still exists.
    template <class F>
    void requestVideo(std::string_view placement, F onResult);

    // The result sequence that has not yet opened its view; a newer result replaces it.
    fp::SequenceId resultSequence_{};
    // What the last settled result stored, for its views.
    enum class WinView : uint8_t { None, Plain, Progress, Task };
    struct Settled {
        WinView view = WinView::None;
        int32_t progressFrom = 0;  // the weapon progress before this win's gain
        int32_t grow = 0;          // this win's gain
        int32_t money = 0;         // the level's money paid so far
    };
    Settled settled_{};
    // A way out of the level was taken (next, restart, strengthen, or the double reward watched).
    bool leaving_ = false;
};

}  // namespace firepost
