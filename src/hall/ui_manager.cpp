#include "hall/ui_manager.h"

#include <algorithm>
#include <limits>

#include "battle_ui/hud_layout.h"
#include "battle_ui/buff_choose_view.h"
#include "battle/sound_setting.h"
#include "hall/hall_layout.h"
#include "hall/hall_trace.h"
#include "hall/intensify_view.h"
#include "platform/base/log.h"
#include "platform/store/prefs.h"
#include "platform/core/runtime.h"
#include "platform/core/transform.h"
#include "state/scene_controller.h"
#include "state/default_data.h"
#include "state/game_data.h"
#include "state/helper.h"
#include "ui_common/text_tools.h"

namespace firepost {

namespace {

// Far beyond any level a player reaches, and small enough that chapter arithmetic (L + 4, ...) cannot overflow.
constexpr int32_t kMaxSaneLevel = 1000000;

using hud::setText;
using hud::show;

fp::PrefStore& prefs() { return fp::Runtime::current().prefs(); }

// Values within lo..hi, bounds included, pass silently; others are logged and moved to the nearer
// bound, so an upgrade level of 12 becomes 10 and 0 becomes 1. lo must not exceed hi, as
// std::clamp requires.
int32_t clampWithWarning(int32_t value, int32_t lo, int32_t hi, std::string_view what) {
    if (value >= lo && value <= hi) return value;
    const int32_t fixed = std::clamp(value, lo, hi);
    fp::logWarning("Hall: stored " + std::string(what) + " " + std::to_string(value) + " is outside " +
                   std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(fixed));
    return fixed;
}

}  // namespace

std::string_view UIManager::tabName(TabType type) {
    switch (type) {
    case TabType::BASE: return "BASE";
    case TabType::MAP: return "MAP";
    case TabType::ARMORY: return "ARMORY";
    }
    return "";
}

// The hall controller installs itself as the running hall; nothing else implements that face.
UIManager* UIManager::instance() { return static_cast<UIManager*>(hall_link::running()); }

// invokeRepeating, invoke and cancelInvoke use these strings, here for refreshTaskTimes,
// refreshNewDay and refreshRaceTime. When renaming a method, change its string and the calls that
// use it together.
void UIManager::describeInvokables(fp::InvokeTable<UIManager>& t) {
    t.add<&UIManager::PlayClick>("PlayClick");
    t.add<&UIManager::strengthButtonClick>("strengthButtonClick");
    t.add<&UIManager::showSettingView>("showSettingView");
    t.add<&UIManager::showWeaponView>("showWeaponView");
    t.add<&UIManager::showDebugView>("showDebugView");
    t.add<&UIManager::refreshTaskTimes>("refreshTaskTimes");
    t.add<&UIManager::refreshNewDay>("refreshNewDay");
    t.add<&UIManager::showTaskWithGuide>("showTaskWithGuide");
    t.add<&UIManager::taskGuideOut>("taskGuideOut");
    t.add<&UIManager::refreshRaceTime>("refreshRaceTime");
    t.add<&UIManager::raceBtnClick>("raceBtnClick");
}

// ---- Start ----

void UIManager::awake() {
    hall_link::install(*this);
    sanitizeStoredState();
}

void UIManager::sanitizeStoredState() {
    GameData& gd = GameData::instance();
    gd.curLevelNum = clampWithWarning(gd.curLevelNum, 1, kMaxSaneLevel, "level (\"CurLevel\")");
    gd.myMoneyNum =
        clampWithWarning(gd.myMoneyNum, 0, std::numeric_limits<int32_t>::max(), "money (\"MoneyNumTotal\")");
    for (int32_t i = 1; i <= 8; ++i)
        gd.upgradeLevel(i) = clampWithWarning(gd.upgradeLevel(i), 1, kMaxUpgradeLevel,
                                              "upgrade level (\"Lv_ArmsAndPlane" + std::to_string(i) + "\")");
    gd.curGroupIndex = clampWithWarning(gd.curGroupIndex, 1, std::numeric_limits<int32_t>::max(),
                                        "base stage (\"CurGroupIndex\")");
    gd.mDayIndex = clampWithWarning(gd.mDayIndex, 0, static_cast<int32_t>(DefaultData::TaskConfigs.size()) - 1,
                                    "daily-mission index (\"mDayIndex\")");
    gd.defaultArmsType = clampWithWarning(gd.defaultArmsType, 1, 4, "weapon kind (\"ArmsType\")");
    gd.nextLevelArmsType = std::clamp(gd.nextLevelArmsType, 1, 4);
    // The equipped aircraft must be one the player has: aircraft 0..3 from the base, 4 from the tournament.
    const int32_t plane = gd.curPlaneIndex;
    const bool granted = plane >= 0 && plane <= 4 && (plane < 4 ? gd.curGroupIndex > plane : gd.racePlaneIndex >= 1);
    if (!granted) {
        // The best aircraft the base has granted: an earlier build's base stage could store the tournament's.
        const int32_t best = std::clamp(gd.curGroupIndex - 1, 0, 3);
        fp::logWarning("Hall: stored equipped aircraft (\"CurPlaneIndex\") " + std::to_string(plane) +
                       " is not one the player has; using " + std::to_string(best));
        gd.curPlaneIndex = best;
    }
}

void UIManager::start() {
    sound::apply();
    GameData& gd = GameData::instance();
    // What the hall's start stores (a new day, the tournament's finish) is one change.
    fp::PrefTransaction hallStart(prefs());
    // Levels won since the last record, for the tournament.
    if (gd.curLvInGame < gd.curLevelNum) isChangedmySelf = true;
    gd.curLvInGame = gd.curLevelNum;
    // The last battle's bonuses end here: the bonus offer grants them for one battle only.
    BuffChooseView::clearBonuses(gd);
    const int32_t L = gd.curLevelNum;
    // The tab to open (the armory after a defeat view's strengthen button); the play buttons follow it.
    UpdateTab(gd.isGoToStrength ? TabType::ARMORY : TabType::MAP);
    updateMyMoney();
    // The daily mission's countdown cover; the button itself is revealed by the map or its guide.
    layOutDailyMission(L);
    // The upgrade shortcut and the hint fingers, once their tabs are open.
    show(strengthButton, OpenArmoryTab());
    show(shouzhiObject, OpenArmoryTab() && gd.isWarehouseClick == 1 && L >= 5);
    show(shouzhiObject2, OpenBaseTab() && gd.isBaseClick == 1);
    // The next level's weapon kind (a loop chapter sets the default kind too). Neither kind is stored here.
    if (L > kDesignedLevels) {
        gd.defaultArmsType = nextArmsTypeForLevel(L);
        gd.nextLevelArmsType = gd.defaultArmsType;
    } else {
        gd.nextLevelArmsType = nextArmsTypeForLevel(L);
    }
    // The shortcut's icon and mark, and the armory badge, for that weapon.
    refreshstrengthButton(false);
    // The tournament's rivals and its race button.
    raceHallStart();
    // The debug panel is for testers only.
    show(hall::at(&gameObject(), hall::kDebugButton), DefaultData::isDebugMode || gd.isShowDebug);
    // The chest's draw after a won level; what it would offer belongs to the chest, so nothing here reads it.
    if (gd.canShowTreasureChest) Helper::canShowChest(3);
    Helper::doReport("EnterLobby", true);
    HallTrace::hallStarted();
}

bool UIManager::isFinalLevelOfChapter(int32_t L) {
    // Past level 13 a chapter has five levels and ends at 18, 23, 28. Up to 13 the ends are 1, 4,
    // 7, 10 and 13, so level 1 is a chapter of its own.
    const int32_t p = L > kDesignedLevels ? (L - kDesignedLevels) % 5 : (L - 1) % 3;
    return p == 0;
}

int32_t UIManager::nextArmsTypeForLevel(int32_t L) { return armsTypeForLevel(L); }

// With a first price of 100 and an increase of 50, level 1 costs 100 and level 4 costs 250. The
// sum is done unsigned because signed overflow is undefined in C++.
int32_t UIManager::upgradePrice(int32_t firstPrice, int32_t addPrice, int32_t level) {
    // 32-bit arithmetic, wrapping as the stored prices' type does; the levels stay within 1..10.
    return static_cast<int32_t>(static_cast<uint32_t>(firstPrice) +
                                static_cast<uint32_t>(addPrice) * static_cast<uint32_t>(level - 1));
}

// Reads currentTab, so UpdateTab assigns that field before calling here. At most one of the two
// buttons is visible.
void UIManager::layOutPlayButtons(int32_t L) {
    // The play buttons belong to the map: on the other tabs they would lie over the base's build button and
    // the armory's cards and take their presses.
    const bool onMap = currentTab == TabType::MAP;
    const bool final = isFinalLevelOfChapter(L);
    if (startBtn.size() > 0) show(startBtn[0], onMap && !final);
    if (startBtn.size() > 1) {
        show(startBtn[1], onMap && final);
        show(hall::at(startBtn[1].get(), std::array{5}), L > 5);
    }
}

// Hides the button below level 12. From 12 on taskNode keeps its state, and only the countdown
// cover is switched; showTaskWithGuide turns the node on.
void UIManager::layOutDailyMission(int32_t L) {
    if (L < 12) {
        show(taskNode, false);
        return;
    }
    GameData& gd = GameData::instance();
    // The flag is read again below because this call may clear it.
    if (gd.isTaskOver) gd.refreshNewDay();
    fp::GameObject* cover = nullptr;
    if (fp::Text* t = taskTime.get()) {
        if (fp::Transform* parent = t->transform().parent()) cover = &parent->gameObject();
    }
    if (gd.isTaskOver) {
        show(cover, true);
        TimeDifference = Helper::getTimeStamp();
        if (fp::Text* t = taskTime.get()) t->setText(Helper::TimeFormat(TimeDifference, 2));
        invokeRepeating("refreshTaskTimes", 1, 1);
    } else {
        show(cover, false);
    }
}

// ---- Tabs ----

bool UIManager::OpenBaseTab() const {
    // One less than the current level is the number of levels won: at level 12 that is 11, which
    // meets the BASE entry. at() throws if the entry is missing.
    return GameData::instance().curLevelNum - 1 >= TabOpenData.at(TabType::BASE);
}

bool UIManager::OpenArmoryTab() const {
    return GameData::instance().curLevelNum - 1 >= TabOpenData.at(TabType::ARMORY);
}

void UIManager::TabObject::SetTab(TabType currType, bool open, int32_t lv) {
    const bool selected = currType == type;
    // BASE and ARMORY panels are switched on and off. A selected map is moved back to the centre,
    // and an unselected one is left alone here because UpdateTab moves it aside.
    if (type != TabType::MAP) {
        show(tab, selected);
    } else if (selected) {
        if (fp::GameObject* panel = tab.get()) {
            panel->transform().setLocalPosition(fp::Vec3(0, 0, 0));
            panel->setActive(true);
        }
    }
    show(tabUI, selected);
    if (fp::Text* t = tabText.get()) t->setText(open ? std::string(tabName(type)) : "LEVEL " + std::to_string(lv));
    const size_t look = open ? 1 : 0;
    if (fp::Image* image = tabImage.get(); image && look < tabTextures.size()) image->setSprite(tabTextures[look].get());
}

// Does not test whether the requested tab is open; TabClick does that for clicks. Asking for the
// tab already shown does nothing, except on the first call, when currentTab still holds only its
// default.
void UIManager::UpdateTab(TabType type) {
    if (type == currentTab && !isStart) return;
    // The first update of a visit leaves the map's place too when it opens on another tab (after the defeat
    // view's strengthen button): the map panel starts in place, and would show through the tab shown.
    const bool leavingMap = currentTab == TabType::MAP || isStart;
    isStart = false;
    if (!isFirst) playClip(kClipTab);
    isFirst = false;
    for (TabObject& record : TabObjects) {
        const bool open = record.type == TabType::MAP    ? true
                          : record.type == TabType::BASE ? OpenBaseTab()
                                                         : OpenArmoryTab();
        auto lv = TabOpenData.find(record.type);
        record.SetTab(type, open, lv == TabOpenData.end() ? 0 : lv->second);
        // The map is never switched off, only moved aside, so its entry animation is not played again.
        if (open && leavingMap && type != TabType::MAP && TabObjects.size() > 1) {
            // The MAP record is found by position, so the scene must list it second. BASE sends
            // the map to x = 1000, ARMORY to x = -1000, and switching between those two leaves it
            // where it is.
            if (fp::GameObject* map = TabObjects[1].tab.get())
                map->transform().setLocalPosition(fp::Vec3(type == TabType::BASE ? 1000.0f : -1000.0f, 0, 0));
        }
    }
    if (type == TabType::ARMORY) Helper::doReport("armoryClick", false);
    if (type == TabType::BASE) Helper::doReport("baseClick", false);
    currentTab = type;
    layOutPlayButtons(GameData::instance().curLevelNum);
}

// The range test precedes the cast, so only named TabType values go on. A locked tab returns
// before its hint flag is touched, so its finger can still appear once the tab opens.
void UIManager::TabClick(int32_t tab) {
    if (tab < 0 || tab > 2) {
        fp::logWarning("Hall: TabClick(" + std::to_string(tab) + "): no such tab (0 BASE, 1 MAP, 2 ARMORY)");
        return;
    }
    const auto type = static_cast<TabType>(tab);
    if (type == TabType::BASE && !OpenBaseTab()) return;
    if (type == TabType::ARMORY && !OpenArmoryTab()) return;
    GameData& gd = GameData::instance();
    if (type == TabType::ARMORY && gd.isWarehouseClick == 1) {
        // Start shows the finger only while this flag is 1, so moving it to 2 retires the hint;
        // the preferences get the same value.
        gd.isWarehouseClick = 2;
        prefs().setInt("WarehouseClick", 2);
        show(shouzhiObject, false);
    }
    if (type == TabType::BASE && gd.isBaseClick == 1) {
        gd.isBaseClick = 2;
        prefs().setInt("BaseClick", 2);
        show(shouzhiObject2, false);
    }
    UpdateTab(type);
}

// ---- Buttons and displays ----

void UIManager::PlayClick() {
    playClip(kClipPlay);
    GameData& gd = GameData::instance();
    gd.isTaskLevel = false;
    // From level 4 on the bonus offer comes first; its own button presses play again to start the level.
    fp::GameObject* offer = hall::at(&gameObject(), hall::kBuffChooseView);
    auto* offerView = offer ? offer->getComponent<BuffChooseView>() : nullptr;
    if (offerView && !offerShown_ && offerView->offersAt(gd)) {
        offerShown_ = true;
        offer->setActive(true);
        return;
    }
    fp::PrefStore& p = prefs();
    fp::PrefTransaction base(p);
    // With the bonus cards bought for this battle, which it delivers.
    gd.storeHeldMoney();
    p.setInt("CurGroupNum", gd.curGroupNum);
    p.setInt("CurGroupIndex", gd.curGroupIndex);
    p.setInt("CurGroupCost", gd.curGroupCost);
    p.setInt("CurPlaneIndex", gd.curPlaneIndex);
    SceneController::LoadingNextLvSync();
}

void UIManager::showIntensifyView(int32_t type) {
    fp::GameObject* view = IntensifyView.get();
    // The namespace is spelled out because the member IntensifyView hides the class of the same
    // name inside this class.
    auto* iv = view ? view->getComponent<firepost::IntensifyView>() : nullptr;
    // Checked before activation, so an index without a record leaves the view closed.
    if (!iv || !iv->objectOf(type)) {
        fp::logWarning("Hall: no upgrade view for upgrade index " + std::to_string(type));
        return;
    }
    view->setActive(true);
    iv->initView(type);
}

void UIManager::strengthButtonClick() {
    // The same click as an armory card opening the same view.
    playClip(kClipCard);
    showIntensifyView(GameData::instance().nextLevelArmsType);
}

void UIManager::updateMyMoney() {
    const GameData& gd = GameData::instance();
    // Money paid when it was earned is shown by the count-up, so the total before it shows until then.
    const int32_t uncounted = moneyCounted_ ? 0 : std::clamp(gd.moneyDelatPaid, 0, std::max(gd.moneyDelatAdd, 0));
    if (fp::Text* t = moneyText.get())
        t->setText(Helper::NumFormat(std::max(gd.myMoneyNum - uncounted, 0), 1).value_or(""));
}

void UIManager::showChangeMoneyAni(int32_t type) {
    fp::logDebug("Hall: money count-up, source " + std::to_string(type));
    show(moneyEffect, false);
    GameData& gd = GameData::instance();
    if (gd.moneyDelatAdd <= 0) return;
    // What was paid when it was earned (a watched video, a chest) is counted in from the total before it.
    const int32_t paid = std::clamp(gd.moneyDelatPaid, 0, gd.moneyDelatAdd);
    if (fp::Text* t = moneyText.get()) {
        if (auto* counter = t->gameObject().getComponent<TextTools>()) {
            const int64_t from = static_cast<int64_t>(gd.myMoneyNum) - paid;
            const int64_t end = from + gd.moneyDelatAdd;
            counter->doLabelAni(static_cast<int32_t>(std::max<int64_t>(from, 0)),
                                static_cast<int32_t>(std::min<int64_t>(end, std::numeric_limits<int32_t>::max())),
                                3, 1);
        }
    }
    if (gd.moneyDelatAdd > paid) {
        fp::PrefTransaction payout(prefs());
        gd.changeMyMoney(gd.moneyDelatAdd - paid, type, "");
    }
    // Counted in: the total shows it from now on, and a second count would pay nothing.
    gd.moneyDelatPaid = gd.moneyDelatAdd;
    moneyCounted_ = true;
    show(moneyEffect, true);
    playClip(kClipMoney);
}

// Redraws the shortcut and the armory badge from money and upgrade levels, so it must run again
// after either changes. isShow sets whether the next showWeapenChange plays its animation, even if
// the drawing is skipped for a missing record.
void UIManager::refreshstrengthButton(bool isShow) {
    GameData& gd = GameData::instance();
    fp::GameObject* view = IntensifyView.get();
    const auto* iv = view ? view->getComponent<firepost::IntensifyView>() : nullptr;
    const IntensifyView::IntensifyObject* w = iv ? iv->objectOf(gd.nextLevelArmsType) : nullptr;
    const IntensifyView::IntensifyObject* a = iv ? iv->objectOf(gd.curPlaneIndex + 4) : nullptr;
    if (!w || !a) {
        fp::logWarning("Hall: the upgrade view has no record for weapon kind " + std::to_string(gd.nextLevelArmsType) +
                       " or aircraft " + std::to_string(gd.curPlaneIndex));
        isNeedShow = isShow;
        return;
    }
    const int32_t n = gd.getCurLv(gd.nextLevelArmsType);
    if (fp::GameObject* icon = hall::at(strengthButton.get(), std::array{0})) {
        if (auto* image = icon->getComponent<fp::Image>()) image->setSprite(w->spSource.get());
    }
    setText(hall::at(strengthButton.get(), std::array{1}), "Lv" + std::to_string(n));
    const int32_t weaponPrice = upgradePrice(w->firstPrice, w->addPrice, n);
    // Needs both the money and a level below the maximum: at level 10 this child stays hidden
    // whatever the balance.
    show(hall::at(strengthButton.get(), std::array{2}), gd.myMoneyNum >= weaponPrice && n < kMaxUpgradeLevel);
    const int32_t m = gd.getCurLv(gd.curPlaneIndex + 4);
    const int32_t planePrice = upgradePrice(a->firstPrice, a->addPrice, m);
    // Here either upgrade is enough, while child 2 above looks at the weapon alone.
    gd.isMoneyEnough = (gd.myMoneyNum >= weaponPrice && n < kMaxUpgradeLevel) ||
                       (gd.myMoneyNum >= planePrice && m < kMaxUpgradeLevel);
    show(redPoint_Weapon, gd.isMoneyEnough && OpenArmoryTab());
    isNeedShow = isShow;
}

void UIManager::showWeapenChange() {
    if (!isNeedShow) return;
    if (fp::GameObject* icon = hall::at(strengthButton.get(), std::array{0})) {
        if (auto* animator = icon->getComponent<fp::Animator>()) animator->play("icon1");
    }
    // Cleared even when no animator was found, so the first call uses up the request.
    isNeedShow = false;
}

void UIManager::showSettingView() {
    playClip(kClipTab);
    show(settingView, true);
}

void UIManager::showWeaponView() {
    show(weaponView, true);
    if (fp::GameObject* v = weaponView.get()) {
        if (auto* animator = v->getComponent<fp::Animator>()) animator->play("wuqi");
    }
}

void UIManager::showDebugView() {
    // Repeats the condition under which start shows the debug button, because this method can also
    // be called by name.
    if (!DefaultData::isDebugMode && !GameData::instance().isShowDebug) return;
    show(hall::at(&gameObject(), hall::kDebugView), true);
}

// ---- Daily mission ----

void UIManager::refreshTaskTimes() {
    // From 2, the first two ticks show 1 and 0; the third finds 0, schedules refreshNewDay two
    // seconds later and stops the ticking.
    if (TimeDifference != 0) {
        --TimeDifference;
        if (fp::Text* t = taskTime.get()) t->setText(Helper::TimeFormat(TimeDifference, 2));
        return;
    }
    invoke("refreshNewDay", 2);
    cancelInvoke("refreshTaskTimes");
}

void UIManager::refreshNewDay() {
    GameData& gd = GameData::instance();
    gd.refreshNewDay();
    // The cover stays while GameData still reports the mission as done.
    if (gd.isTaskOver) return;
    if (fp::Text* t = taskTime.get()) {
        if (fp::Transform* parent = t->transform().parent()) parent->gameObject().setActive(false);
    }
}

void UIManager::gotoTaskScene(bool isReady) {
    if (isReady) {
        playClip(kClipPlay);
        // Set before the scene change, so that the mark is in place when the mission loads.
        GameData::instance().isTaskLevel = true;
        SceneController::GotoTaskViewSync();
        return;
    }
    if (fp::Animator* toast = ToastView.get()) {
        toast->gameObject().setActive(true);
        toast->play("hf1");
    }
}

void UIManager::showTaskWithGuide() {
    playClip(kClipDaily);
    show(taskNode, true);
    if (fp::GameObject* node = taskNode.get()) {
        if (auto* animator = node->getComponent<fp::Animator>()) animator->play("daily1");
    }
}

void UIManager::taskGuideOut() {
    show(taskGuideNode, false);
    if (fp::GameObject* first = hall::at(&gameObject(), std::array{0})) {
        if (auto* animator = first->getComponent<fp::Animator>()) animator->speed = 1.5f;
    }
}

// A missing source, an index out of range or an empty slot is ignored, so callers need no checks.
// The sign is tested before the cast, which would turn a negative index into a huge one.
void UIManager::playClip(int index) {
    fp::AudioSource* source = audios.get();
    if (!source || index < 0 || static_cast<size_t>(index) >= clips.size() || !clips[static_cast<size_t>(index)])
        return;
    source->playOneShot(clips[static_cast<size_t>(index)].get());
}

}  // namespace firepost
