#include "hall/hall_layout.h"

#include "battle_ui/hud_layout.h"
#include "hall/ui_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace firepost::hall {

fp::GameObject* at(fp::GameObject* root, Path path) {
    fp::GameObject* o = root;
    for (int i : path) {
        if (!o || i < 0 || i >= o->transform().childCount()) return nullptr;
        o = &o->transform().getChild(i)->gameObject();
    }
    return o;
}

fp::GameObject* inHall(Path path) {
    UIManager* ui = UIManager::instance();
    return ui ? at(&ui->gameObject(), path) : nullptr;
}

namespace {

using hud::Need;

struct Entry {
    std::vector<int> path;
    Need need;
    std::string_view what;
};

template <size_t N>
std::vector<int> p(const std::array<int, N>& a, std::initializer_list<int> more = {}) {
    std::vector<int> out(a.begin(), a.end());
    out.insert(out.end(), more);
    return out;
}

std::vector<Entry> table() {
    std::vector<Entry> t = {
        {p(kMapPanel), Need::Animator, "chapter map"},
        {p(kChapterTitle), Need::Text, "chapter title"},
        {p(kChapterProgress), Need::Object, "chapter progress"},
        {p(kDailyProgress), Need::Animator, "daily-mission progress"},
        {p(kBaseGameMain), Need::Object, "3D base"},
        {p(kBaseGameCtr), Need::Object, "base-building controller"},
        {p(kMoneyText), Need::Text, "money text"},
        {p(kMoneyEffect), Need::Object, "money effect"},
        {p(kSettingButton), Need::Object, "settings button"},
        {p(kStrengthIcon), Need::Animator, "upgrade shortcut icon"},
        {p(kStrengthLevel), Need::Text, "upgrade shortcut level"},
        {p(kStrengthAffordable), Need::Object, "upgrade shortcut mark"},
        {p(kTaskButton), Need::Animator, "daily mission button"},
        {p(kTaskTime), Need::Text, "daily mission countdown"},
        {p(kStartButton), Need::Object, "play button"},
        {p(kFinalDecoration), Need::Object, "final-level play button decoration"},
        {p(kRaceButton2), Need::Object, "second race button"},
        {p(kRaceBadge), Need::Object, "race rank badge"},
        {p(kRaceTrack), Need::Object, "race progress track"},
        {p(kRaceHead), Need::Object, "race marker"},
        {p(kRaceTime), Need::Text, "race countdown"},
        {p(kRaceFinished), Need::Object, "race finished mark"},
        {p(kRankTips), Need::Object, "rank tip"},
        {p(kRankTipsText), Need::Text, "rank tip text"},
        {p(kDebugButton), Need::Object, "debug button"},
        {p(kIntensifyView, {kIvTitle}), Need::Text, "upgrade view title"},
        {p(kIntensifyView, {kIvCenter}), Need::Image, "upgrade view picture"},
        {p(kIntensifyView, {kIvEffect}), Need::Object, "upgrade effect"},
        {p(kIntensifyView, {kIvPlaneBar, 0, 0}), Need::Text, "aircraft price"},
        {p(kIntensifyView, {kIvPlaneBar, 3, 0}), Need::Text, "aircraft video price"},
        {p(kIntensifyView, {kIvWeaponBar, 0, 0}), Need::Text, "weapon price"},
        {p(kIntensifyView, {kIvWeaponBar, 1, 0}), Need::Text, "weapon video price"},
        {p(kIntensifyView, {kIvClose}), Need::Object, "upgrade view close button"},
        {p(kWeaponView, {kWcEffects, 2}), Need::Object, "weapon choice effects"},
        {p(kSettingView, {kSvWithPrivacy, kSvVibrationWith}), Need::Image, "vibration switch"},
        {p(kSettingView, {kSvWithoutPrivacy, kSvVibrationWithout}), Need::Image, "vibration switch (no privacy)"},
        {p(kSettingView, {kSvWithPrivacy, kSvSoundWith}), Need::Image, "sound switch"},
        {p(kSettingView, {kSvWithoutPrivacy, kSvSoundWithout}), Need::Image, "sound switch (no privacy)"},
        {p(kDebugView), Need::Object, "debug panel"},
        {p(kTaskGuide), Need::Object, "daily-mission guide"},
        {p(kToastView), Need::Animator, "daily mission notice"},
        {p(kRaceView), Need::Object, "tournament view"},
        {p(kBuffChooseView), Need::Object, "battle-bonus offer"},
        {p(kTreasureBox), Need::Object, "treasure chest"},
    };
    for (int tab = 0; tab < 3; ++tab) {
        t.push_back({p(kTabBar, {tab, kTabSelected}), Need::Object, "tab selected look"});
        t.push_back({p(kTabBar, {tab, kTabCaption}), Need::Text, "tab caption"});
    }
    t.push_back({p(kBaseFinger), Need::Object, "BASE hint finger"});
    t.push_back({p(kArmoryFinger), Need::Object, "ARMORY hint finger"});
    t.push_back({p(kArmoryBadge), Need::Object, "armory badge"});
    for (int card = 0; card < kChapterCardCount; ++card) {
        const int markers = card < 4 ? 3 : 5;
        t.push_back({p(kChapterCards, {card, kCardLvNode}), Need::Object, "chapter card decoration"});
        t.push_back({p(kChapterCards, {card, kCardFirstMarker + markers - 1, kMarkerGray, 0}), Need::Text,
                     "chapter card marker"});
    }
    for (int card = 0; card < 8; ++card) {
        t.push_back({p(kArmoryContent, {card, kCardPicture}), Need::Image, "armory card picture"});
        t.push_back({p(kArmoryContent, {card, kCardLockPanel, 0}), Need::Text, "armory card lock text"});
        t.push_back({p(kArmoryContent, {card, kCardUpgradeButton, 2}), Need::Object, "armory card max look"});
        t.push_back({p(kArmoryContent, {card, kCardAffordable}), Need::Object, "armory card mark"});
    }
    for (int row = 0; row < 3; ++row)
        t.push_back({p(kIntensifyView, {kIvStatsWeapon1, row, 0}), Need::Text, "gatling statistic"});
    for (int row = 0; row < 2; ++row)
        t.push_back({p(kIntensifyView, {kIvStatsWeapon23, row, 0}), Need::Text, "weapon statistic"});
    t.push_back({p(kIntensifyView, {kIvStatsPlane, 0, 0}), Need::Text, "aircraft statistic"});
    for (int tip = 0; tip < 4; ++tip)
        t.push_back({p(kIntensifyView, {kIvFirstTip + tip}), Need::Animator, "upgrade tip"});
    return t;
}

}  // namespace

namespace {

std::string_view needName(Need need) {
    switch (need) {
    case Need::Text: return "Text";
    case Need::Image: return "Image";
    case Need::Animator: return "Animator";
    default: return "object";
    }
}

bool carries(const fp::GameObject& o, Need need) {
    switch (need) {
    case Need::Text: return o.getComponent<fp::Text>() != nullptr;
    case Need::Image: return o.getComponent<fp::Image>() != nullptr;
    case Need::Animator: return o.getComponent<fp::Animator>() != nullptr;
    default: return true;
    }
}

}  // namespace

std::vector<std::string> missingHallElements(const fp::GameObject& canvas) {
    std::vector<std::string> out;
    for (const Entry& e : table()) {
        const fp::GameObject* o = at(const_cast<fp::GameObject*>(&canvas), e.path);
        if (o && carries(*o, e.need)) continue;
        std::string where = "hall";
        for (int i : e.path) where += "/" + std::to_string(i);
        out.push_back(std::string(e.what) + " (" + where + ", " + std::string(needName(e.need)) + ")");
    }
    return out;
}

}  // namespace firepost::hall
