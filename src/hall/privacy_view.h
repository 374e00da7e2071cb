// The settings panel: the vibration and sound switches and the hand-overs to the ads SDK (privacy settings, rate us) and
// to the browser (privacy policy, terms of use). Its layout with the privacy-settings button shows only to
// players whose consent the SDK counts as given or refused for personalised ads.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "hall/hall_layout.h"

namespace firepost {

class PrivacyView : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "PrivacyView";

    /// Layout children (the fourth and fifth) and the vibration icon in each.
    static constexpr int kWithPrivacy = 3;
    static constexpr int kWithoutPrivacy = 4;
    static constexpr int kVibrationWith = 2;
    static constexpr int kVibrationWithout = 3;
    /// The sound switch, after every other child of each layout.
    static constexpr int kSoundWith = hall::kSvSoundWith;
    static constexpr int kSoundWithout = hall::kSvSoundWithout;
    /// Pictures under "Image/" of the vibration and sound switches.
    static constexpr const char* kVibrationOn = "sz_btn2";
    static constexpr const char* kVibrationOff = "sz_btn3";

    /// The publisher's pages, opened in the system browser.
    std::string privacyPolicyUrl = "https://example.com/privacy-policy";
    std::string termsOfUseUrl = "https://example.com/terms-of-use";

    template <class V>
    void visitFields(V& v) {
        v("privacyPolicyUrl", privacyPolicyUrl);
        v("termsOfUseUrl", termsOfUseUrl);
    }

    static void describeInvokables(fp::InvokeTable<PrivacyView>& t);

    /// How this runtime opens a web page: the system browser unless a test or front end replaces it.
    static std::function<bool(std::string_view url)>& urlOpener();

    void start() override;

    bool ShouldShomPrivacySettings() const;
    void vibrationBtnClick();
    /// Switches the sound on or off (stored under "SoundEnable"), updates both icons.
    void soundBtnClick();
    void PrivacySettingsButtonClick();
    void PrivacyPolicyButtonCLick();
    void TermsofUseButtonClick();
    void ShowRateUsOnButtonClick();
    void hideSettingView();

private:
    fp::GameObject* child(int i) const;
    void showVibrationIcons();
    void showSoundIcons();
    void click();
};

}  // namespace firepost
