#include "hall/privacy_view.h"

#include "battle/sound_setting.h"
#include "battle_ui/ui_ctr.h"
#include "hall/hall_layout.h"
#include "hall/ui_manager.h"
#include "platform/os/browser.h"
#include "platform/store/prefs.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"
#include "platform/sdk/sdk.h"
#include "state/game_data.h"
#include "state/hall_link.h"
#include "state/helper.h"

namespace firepost {

namespace {

struct UrlOpenerSlot {
    std::function<bool(std::string_view)> open = [](std::string_view url) { return fp::openUrlInSystemBrowser(url); };
};

}  // namespace

void PrivacyView::describeInvokables(fp::InvokeTable<PrivacyView>& t) {
    t.add<&PrivacyView::vibrationBtnClick>("vibrationBtnClick");
    t.add<&PrivacyView::soundBtnClick>("soundBtnClick");
    t.add<&PrivacyView::PrivacySettingsButtonClick>("PrivacySettingsButtonClick");
    t.add<&PrivacyView::PrivacyPolicyButtonCLick>("PrivacyPolicyButtonCLick");
    t.add<&PrivacyView::TermsofUseButtonClick>("TermsofUseButtonClick");
    t.add<&PrivacyView::ShowRateUsOnButtonClick>("ShowRateUsOnButtonClick");
    t.add<&PrivacyView::hideSettingView>("hideSettingView");
}

std::function<bool(std::string_view)>& PrivacyView::urlOpener() {
    return fp::Runtime::current().process<UrlOpenerSlot>().open;
}

void PrivacyView::click() {
    // The hall's tab click, or in a battle the battle display's button click.
    if (hall_link::running()) {
        hall_link::playClip(UIManager::kClipTab);
        return;
    }
    if (UICtr* hud = fp::Runtime::current().world().findComponent<UICtr>()) hud->playButtonClick();
}

fp::GameObject* PrivacyView::child(int i) const { return hall::at(&gameObject(), std::array{i}); }

void PrivacyView::showVibrationIcons() {
    const char* icon = GameData::instance().vibrationEnable == 1 ? kVibrationOn : kVibrationOff;
    Helper::ShowImage(hall::at(child(kWithPrivacy), std::array{kVibrationWith}), icon, true);
    Helper::ShowImage(hall::at(child(kWithoutPrivacy), std::array{kVibrationWithout}), icon, true);
}

void PrivacyView::showSoundIcons() {
    const char* icon = sound::enabled() ? kVibrationOn : kVibrationOff;
    Helper::ShowImage(hall::at(child(kWithPrivacy), std::array{kSoundWith}), icon, true);
    Helper::ShowImage(hall::at(child(kWithoutPrivacy), std::array{kSoundWithout}), icon, true);
}

void PrivacyView::start() {
    showVibrationIcons();
    showSoundIcons();
    const bool withPrivacy = ShouldShomPrivacySettings();
    if (fp::GameObject* o = child(kWithPrivacy)) o->setActive(withPrivacy);
    if (fp::GameObject* o = child(kWithoutPrivacy)) o->setActive(!withPrivacy);
}

bool PrivacyView::ShouldShomPrivacySettings() const {
    const fp::ConsentType consent = fp::Runtime::current().ads().consentType();
    return consent == fp::ConsentType::NPA || consent == fp::ConsentType::PA;
}

void PrivacyView::vibrationBtnClick() {
    GameData& gd = GameData::instance();
    gd.vibrationEnable = gd.vibrationEnable == 2 ? 1 : 2;
    click();
    showVibrationIcons();
    fp::Runtime::current().prefs().setInt("VibrationEnable", gd.vibrationEnable);
}

void PrivacyView::soundBtnClick() {
    sound::setEnabled(!sound::enabled());
    click();  // heard when the sound comes back on
    showSoundIcons();
}

void PrivacyView::PrivacySettingsButtonClick() {
    hideSettingView();
    fp::Runtime::current().ads().showPrivacySettings();
}

void PrivacyView::PrivacyPolicyButtonCLick() {
    hideSettingView();
    if (auto& open = urlOpener()) open(privacyPolicyUrl);
}

void PrivacyView::TermsofUseButtonClick() {
    hideSettingView();
    if (auto& open = urlOpener()) open(termsOfUseUrl);
}

void PrivacyView::ShowRateUsOnButtonClick() {
    hideSettingView();
    fp::Runtime::current().ads().showRateUsFromButton();
}

void PrivacyView::hideSettingView() {
    click();
    gameObject().setActive(false);
}

}  // namespace firepost
