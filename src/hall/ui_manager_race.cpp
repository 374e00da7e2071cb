// The tournament's part of the hall controller: the hall start's race steps, the race buttons with their
// countdown, the rank tip and the tournament view. The arithmetic lives in RaceRules.
#include <string>

#include "battle_ui/hud_layout.h"
#include "hall/hall_layout.h"
#include "hall/race_rules.h"
#include "hall/race_view.h"
#include "hall/ui_manager.h"
#include "platform/base/log.h"
#include "state/game_data.h"
#include "state/helper.h"

namespace firepost {

namespace {
using hud::show;

// The progress marker on the running tournament's track: x from -76 (none won) to 54 (all 15).
fp::Vec3 markerPosition(int32_t won) {
    // Converted to float before dividing, because whole-number division would give 0 for every
    // count below 15. Three levels won give 3 / 15 * 130 - 76 = -50.
    return {static_cast<float>(won) / static_cast<float>(NpcDate::RaceLevelCount) * 130.0f - 76.0f, -36.0f, 0.0f};
}
}  // namespace

// The rivals are rebuilt before refreshRaceBtn refreshes their list. That last call also runs
// without a tournament, to offer the join button or hide the group.
void UIManager::raceHallStart() {
    GameData& gd = GameData::instance();
    // The countdown text and the progress marker sit in the running-tournament button (scene fields).
    if (gd.raceStartTime != 0) {
        delatLevel = RaceRules::levelsWon(gd);
        RaceRules::noteHallStart(gd, Helper::getTimeNow());
        initmNpc(false);
    }
    refreshRaceBtn(true);
}

// The parameter hides the member isFirst, which belongs to the tab sound and is not touched here.
void UIManager::initmNpc(bool isFirst) {
    GameData& gd = GameData::instance();
    RaceRules::initNpcs(gd, isFirst);
    delatLevel = RaceRules::levelsWon(gd);
}

void UIManager::refreshNpcList() {
    GameData& gd = GameData::instance();
    // Uses delatLevel as last computed, so update that first. The result feeds initRankTips, which
    // therefore has to run after this.
    ismRankIncrease = RaceRules::refreshNpcList(gd, delatLevel, Helper::getTimeNow());
}

// isRefreshFirst is true at the hall start, where the countdown must be set going, and false from
// refreshRaceTime, whose countdown has just run out and is cancelled right after.
void UIManager::refreshRaceBtn(bool isRefreshFirst) {
    GameData& gd = GameData::instance();
    fp::GameObject* group = hall::at(&gameObject(), hall::kRaceButtons);
    if (gd.curLevelNum < NpcDate::levelShowRace) {
        show(group, false);
        return;
    }
    show(group, true);
    fp::GameObject* join = raceBtn.size() > 0 ? raceBtn[0].get() : nullptr;
    fp::GameObject* running = raceBtn.size() > 1 ? raceBtn[1].get() : nullptr;
    if (gd.raceStartTime == 0) {
        show(join, true);
        show(running, false);
        return;
    }
    show(join, false);
    show(running, true);
    const int64_t now = Helper::getTimeNow();
    // Stored before the switch because startRaceCountdown displays and counts down this field.
    remainder = RaceRules::remainder(gd, now);
    delatLevel = RaceRules::levelsWon(gd);
    fp::GameObject* marker = raceHead.get() ? &raceHead->gameObject() : nullptr;
    fp::GameObject* track = hall::at(&gameObject(), hall::kRaceTrack);
    fp::GameObject* finished = hall::at(&gameObject(), hall::kRaceFinished);
    switch (RaceRules::phase(gd, delatLevel, now)) {
    case RacePhase::Running:
        refreshNpcList();
        initRankTips();
        if (isRefreshFirst) startRaceCountdown();
        show(marker, true);
        show(track, true);
        show(finished, false);
        if (marker) marker->transform().setLocalPosition(markerPosition(delatLevel));
        break;
    case RacePhase::Expired:
        // The time is over, finished or not: an unclaimed prize is lost.
        RaceRules::reset(gd);
        isChangedmySelf = false;
        ismRankIncrease = false;
        gd.mCurRaceRank = 0;
        hideRaceBtn();
        // Returns instead of breaking, so no badge is drawn for a tournament that was just reset.
        return;
    case RacePhase::Finished:
        // The clock runs on after the last level is won, because the prize can still expire.
        if (isRefreshFirst) startRaceCountdown();
        refreshNpcList();
        initRankTips();
        show(marker, false);
        show(track, false);
        show(finished, true);
        break;
    case RacePhase::None:
        return;
    }
    const std::string badge = RaceRules::rankBadge(gd.mCurRaceRank);
    Helper::ShowImage(hall::at(&gameObject(), hall::kRaceBadge), badge.c_str(), true);
}

void UIManager::startRaceCountdown() {
    // A second repeat would take two seconds off the clock every second.
    if (isInvoking("refreshRaceTime")) return;
    if (fp::Text* t = raceTimeText.get()) t->setText(Helper::TimeFormat(static_cast<int32_t>(remainder), 2));
    invokeRepeating("refreshRaceTime", 1, 1);
}

void UIManager::refreshRaceTime() {
    // Tests for exactly zero, so the count must not start negative. The tick after 0 was shown
    // redraws the buttons for the current phase and then ends the repeat.
    if (remainder != 0) {
        remainder -= 1;
        if (fp::Text* t = raceTimeText.get()) t->setText(Helper::TimeFormat(static_cast<int32_t>(remainder), 2));
        return;
    }
    refreshRaceBtn(false);
    cancelInvoke("refreshRaceTime");
}

void UIManager::raceBtnClick() {
    playClip(kClipTab);
    GameData& gd = GameData::instance();
    if (gd.curLevelNum < NpcDate::levelShowRace) return;
    int32_t state = RaceView::kIntro;
    if (gd.raceStartTime != 0) {
        // Brings the rivals up to date before the standings open.
        refreshNpcList();
        state = RaceView::kStandings;
    }
    RaceView* view = raceview.get();
    if (!view) {
        fp::logError("Hall: UIManager.raceview is not set; no tournament view to show");
        return;
    }
    view->gameObject().setActive(true);
    view->initView(state);
}

void UIManager::hideRaceBtn() {
    // Without this, refreshRaceTime would go on ticking for a hidden button.
    cancelInvoke("refreshRaceTime");
    show(rankTips, false);
    show(hall::at(&gameObject(), hall::kRaceButtons), false);
}

void UIManager::initRankTips() {
    // Hidden first, so an earlier tip does not linger when rankTip returns null.
    show(rankTips, false);
    const std::string* tip = RaceRules::rankTip(delatLevel, ismRankIncrease);
    if (!tip) return;
    hud::setText(hall::at(&gameObject(), hall::kRankTipsText), *tip);
    show(rankTips, true);
}

}  // namespace firepost
