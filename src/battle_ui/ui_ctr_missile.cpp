// The battle HUD's missile button: the assist strike's cooldown, the free missiles, and the dialog that offers
// one for a rewarded video.
#include <algorithm>
#include <string>

#include "battle/fire_ctr.h"
#include "battle_ui/ui_ctr.h"
#include "battle_ui/ui_ctr_internal.h"
#include "platform/store/prefs.h"
#include "platform/core/runtime.h"
#include "state/default_data.h"
#include "state/game_data.h"
#include "state/helper.h"

namespace firepost {

using hud::childAt;
using hud::show;
// The views' widget positions (hud::game_view, hud::fail_view, ...).
using namespace hud;
using namespace hud_detail;

// The icon follows the free-missile stock only when this runs: at the end of a cooldown and after
// a watched video.
void UICtr::refreshFireBtn() {
    if (fp::Animator* icon = fireAni.get()) icon->play(gameData().homingMissileTimes > 0 ? "daodan1" : "daodan", 0);
}

// Exactly one of the two badges shows: child 2 with no free missile, otherwise child 1 with the
// count, so a stock of 3 reads "x3".
void UICtr::refreshMissileBadges() {
    const int32_t free = gameData().homingMissileTimes;
    show(childAt(FireReady, {2}), free <= 0);
    fp::GameObject* count = childAt(FireReady, {1});
    show(count, free > 0);
    if (free > 0) hud::setText(childAt(count, {0}), "x" + std::to_string(free));
}

// Time adds up only while the level is Playing and the strike isn't ready, so any other state
// pauses the cooldown without losing progress.
void UICtr::updateMissileCooldown() {
    if (gameData().GameState != EmployeeState::Playing || canFire) return;
    constexpr float interval = DefaultData::intervalMissiles;
    missileTimeTotal += static_cast<float>(fp::Runtime::current().clock().deltaTime());
    if (missileTimeTotal >= interval) {
        // Clamped because a frame can overshoot the interval, which would make the shade's fill
        // below negative.
        missileTimeTotal = interval;
        canFire = true;
        show(FireReady, true);
        refreshFireBtn();
    }
    // The shade empties as time passes: a quarter of the way through the interval it is 0.75 full.
    if (fp::Image* shade = FireProgress.get()) shade->setFillAmount(1 - missileTimeTotal / interval);
}

void UICtr::startMissileFireClick(fp::Transform& /*trans*/, const std::any& /*param*/) {
    GameData& gd = gameData();
    if (gd.GameState == EmployeeState::Playing && canFire) {
        // Only this branch spends a missile and restarts the cooldown; the other two leave canFire
        // set.
        if (gd.homingMissileTimes > 0) {
            gd.homingMissileTimes -= 1;
            missileTimeTotal = 0;
            canFire = false;
            if (FireCtr* post = player.get()) post->startMissileFire();
            show(FireReady, false);
        } else if (gd.missilePopUpTimes < kMissileDialogShowings) {
            Helper::doReport("AutoMissileDialogShow", false);
            show(missileVideoView, true);
            // A watched video leaves this button hidden, so each opening has to show it again.
            show(childAt(missileVideoView, missile_video_view::videoButton), true);
            gd.missilePopUpTimes += 1;
            // The count is stored, and once it reaches kMissileDialogShowings a press skips the
            // dialog and asks for the video directly.
            fp::Runtime::current().prefs().setInt(kMissilePopUpKey, gd.missilePopUpTimes);
        } else {
            missileVideoClick(true);
        }
    } else {
        playClip(kClipRefused);
    }
    show(FireFinger, false);
    fireFinger = false;
    refreshMissileBadges();
}

void UICtr::missileVideoClick(bool isVideo) {
    if (!isVideo) {
        show(missileVideoView, false);
        return;
    }
    fp::GameObject* videoButton = childAt(missileVideoView, missile_video_view::videoButton);
    if (!fp::Runtime::current().ads().isRewardedVideoReady()) {
        Helper::showToast();
        playClip(kClipRefused);
        show(videoButton, true);
        return;
    }
    // Hidden while the request is pending, so it can't be pressed twice; an unwatched video brings
    // it back.
    show(videoButton, false);
    requestVideo("MissileClick", [](UICtr& h, bool watched) {
        if (!watched) {
            show(childAt(h.missileVideoView, missile_video_view::videoButton), true);
            return;
        }
        show(h.FireReady, true);
        show(h.missileVideoView, false);
        // The reward only adds to the stock; a later press in startMissileFireClick fires it.
        gameData().homingMissileTimes += 1;
        h.refreshMissileBadges();
        h.refreshFireBtn();
    });
}

}  // namespace firepost
