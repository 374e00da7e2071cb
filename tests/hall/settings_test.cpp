// The settings panel (vibration switch, privacy layouts, hand-overs) and the debug panel's level change.
#include <gtest/gtest.h>

#include "battle_ui/ui_ctr.h"
#include "hall/debug_view.h"
#include "hall/hall_fixture.h"
#include "hall/privacy_view.h"
#include "hall/ui_manager.h"
#include "platform/ui/ui_input_field.h"

namespace firepost::testing {
namespace {

class SettingsTest : public HallFixture {
protected:
    void open() {
        store("CurLevel", 5);
        openHall();
        finishEntry();
        PrivacyView::urlOpener() = [this](std::string_view url) {
            opened_.emplace_back(url);
            return true;
        };
        click(at(hall::kSettingButton));
        runtime_.runFrame();
        view_ = at(hall::kSettingView);
        ASSERT_TRUE(shown(view_));
    }
    fp::GameObject* in(int layout, int child) { return hall::at(view_, std::array{layout, child}); }
    std::string icons() {
        return spriteOf(in(hall::kSvWithPrivacy, hall::kSvVibrationWith)) + " " +
               spriteOf(in(hall::kSvWithoutPrivacy, hall::kSvVibrationWithout));
    }

    std::string soundIcons() {
        return spriteOf(in(hall::kSvWithPrivacy, hall::kSvSoundWith)) + " " +
               spriteOf(in(hall::kSvWithoutPrivacy, hall::kSvSoundWithout));
    }

    fp::GameObject* view_ = nullptr;
    std::vector<std::string> opened_;
};

TEST_F(SettingsTest, TheVibrationSwitchIsStoredAndShownInBothLayouts) {
    open();
    EXPECT_EQ(played(UIManager::kClipTab), 1) << "opening the panel clicks";
    EXPECT_EQ(icons(), "Image/sz_btn2 Image/sz_btn2");
    click(in(hall::kSvWithoutPrivacy, hall::kSvVibrationWithout));
    EXPECT_EQ(played(UIManager::kClipTab), 2) << "the switch clicks";
    EXPECT_EQ(gd().vibrationEnable, 2);
    EXPECT_EQ(prefs_->getInt("VibrationEnable", 0), 2);
    EXPECT_EQ(icons(), "Image/sz_btn3 Image/sz_btn3");
    click(in(hall::kSvWithoutPrivacy, hall::kSvVibrationWithout));
    EXPECT_EQ(prefs_->getInt("VibrationEnable", 0), 1);
    EXPECT_EQ(icons(), "Image/sz_btn2 Image/sz_btn2");
}

TEST_F(SettingsTest, AStoredSwitchIsReadBack) {
    store("VibrationEnable", 2);
    open();
    EXPECT_EQ(icons(), "Image/sz_btn3 Image/sz_btn3");
}

// The sound switch beside the vibration switch silences the mixer (effects and music) and is kept: the hall and
// every battle apply it as they start, so a muted game stays muted after a restart.
TEST_F(SettingsTest, TheSoundSwitchSilencesTheMixerAndIsKept) {
    open();
    EXPECT_EQ(soundIcons(), "Image/sz_btn2 Image/sz_btn2");
    EXPECT_FLOAT_EQ(sounds_->listenerVolume(), 1);
    click(in(hall::kSvWithoutPrivacy, hall::kSvSoundWithout));
    EXPECT_EQ(prefs_->getInt("SoundEnable", 0), 2);
    EXPECT_EQ(soundIcons(), "Image/sz_btn3 Image/sz_btn3");
    EXPECT_FLOAT_EQ(sounds_->listenerVolume(), 0);
    EXPECT_EQ(gd().vibrationEnable, 1) << "the vibration switch is its own";
    EXPECT_EQ(icons(), "Image/sz_btn2 Image/sz_btn2");

    // A fresh start of the mixer (a restart) hears nothing in the hall or in a battle.
    for (const char* scene : {"Hall", "lv1-2"}) {
        runtime_.system<fp::AudioSystem>().setListenerVolume(1);
        ASSERT_TRUE(runtime_.system<fp::SceneManager>().loadScene(scene));
        runtime_.runFor(0.5);
        EXPECT_FLOAT_EQ(sounds_->listenerVolume(), 0) << scene;
    }

    open();
    EXPECT_EQ(soundIcons(), "Image/sz_btn3 Image/sz_btn3");
    click(in(hall::kSvWithoutPrivacy, hall::kSvSoundWithout));
    EXPECT_EQ(prefs_->getInt("SoundEnable", 0), 1);
    EXPECT_FLOAT_EQ(sounds_->listenerVolume(), 1);
    EXPECT_EQ(soundIcons(), "Image/sz_btn2 Image/sz_btn2");
}

TEST_F(SettingsTest, ThePrivacySettingsLayoutFollowsTheConsent) {
    struct Case {
        fp::ConsentType consent;
        bool withPrivacy;
    };
    for (const Case& c : {Case{fp::ConsentType::UA, false}, Case{fp::ConsentType::NPA, true},
                          Case{fp::ConsentType::PA, true}, Case{fp::ConsentType::NE, false},
                          Case{fp::ConsentType::UNKNOWN, false}}) {
        ads_->consent = c.consent;
        open();
        EXPECT_EQ(active(hall::at(view_, std::array{hall::kSvWithPrivacy})), c.withPrivacy)
            << static_cast<int>(c.consent);
        EXPECT_EQ(active(hall::at(view_, std::array{hall::kSvWithoutPrivacy})), !c.withPrivacy);
    }
}

TEST_F(SettingsTest, EachButtonClosesThePanelAndHandsOver) {
    ads_->consent = fp::ConsentType::PA;
    open();
    click(in(hall::kSvWithPrivacy, 0));
    EXPECT_FALSE(shown(view_));
    EXPECT_EQ(ads_->callsOf("showPrivacySettings").size(), 1u);
    for (int button : {1, 3}) {
        click(at(hall::kSettingButton));
        click(in(hall::kSvWithPrivacy, button));
        EXPECT_FALSE(shown(view_));
    }
    EXPECT_EQ(opened_.size(), 2u);
    for (const std::string& url : opened_) EXPECT_TRUE(url.starts_with("https://")) << url;
    EXPECT_NE(opened_[0], opened_[1]) << "policy and terms are two pages";
    click(at(hall::kSettingButton));
    click(in(hall::kSvWithPrivacy, 4));
    EXPECT_EQ(ads_->callsOf("showRateUsFromButton").size(), 1u);
    EXPECT_FALSE(shown(view_));
}

// The battle display holds the same two panels as the hall.
TEST_F(HallFixture, TheBattleDisplayOpensTheSameSettingsAndDebugPanels) {
    store("CurLevel", 3);
    ads_->consent = fp::ConsentType::NPA;
    GameData::instance();
    ASSERT_TRUE(runtime_.system<fp::SceneManager>().loadScene("lv1-2"));
    runtime_.runFor(0.5);
    auto huds = runtime_.world().findComponents<UICtr>();
    ASSERT_EQ(huds.size(), 1u);
    UICtr& hud = *huds.front();
    fp::GameObject* panel = hud.settingView.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getComponent<PrivacyView>(), nullptr);
    ASSERT_GT(hud.clips.size(), static_cast<size_t>(UICtr::kClipButton));
    const std::string clickClip = hud.clips[UICtr::kClipButton]->name;
    auto clicks = [&] {
        int n = 0;
        for (const fp::AudioRecord& r : sounds_->starts()) n += r.clip == clickClip;
        return n;
    };
    hud.showSettingView();
    runtime_.runFrame();
    ASSERT_TRUE(shown(panel));
    EXPECT_EQ(clicks(), 1) << "the settings button clicks";
    EXPECT_TRUE(active(hall::at(panel, std::array{hall::kSvWithPrivacy}))) << "consent NPA";
    EXPECT_FALSE(active(hall::at(panel, std::array{hall::kSvWithoutPrivacy})));
    fp::GameObject* vibration = hall::at(panel, std::array{hall::kSvWithPrivacy, hall::kSvVibrationWith});
    EXPECT_EQ(spriteOf(vibration), "Image/sz_btn2");
    click(vibration);
    EXPECT_EQ(gd().vibrationEnable, 2);
    EXPECT_EQ(prefs_->getInt("VibrationEnable", 0), 2);
    EXPECT_EQ(spriteOf(vibration), "Image/sz_btn3");
    EXPECT_EQ(clicks(), 2) << "the switch clicks with the battle's button sound";
    click(hall::at(panel, std::array{1}));  // the close button
    EXPECT_FALSE(shown(panel));
    hud.showSettingView();
    EXPECT_EQ(spriteOf(vibration), "Image/sz_btn3") << "the switch reads back as left";
    click(hall::at(panel, std::array{hall::kSvWithPrivacy, 0}));
    EXPECT_FALSE(shown(panel));
    EXPECT_EQ(ads_->callsOf("showPrivacySettings").size(), 1u);

    // A tester's level jump takes effect at once, during the level.
    fp::GameObject* debug = hud.mDebugView.get();
    ASSERT_NE(debug, nullptr);
    hud.showDebugView();
    ASSERT_TRUE(shown(debug));
    hall::at(debug, std::array{1})->getComponent<fp::InputField>()->setText("25");
    click(hall::at(debug, std::array{2}));
    EXPECT_EQ(gd().curLevelNum, 25);
    EXPECT_FALSE(shown(debug));
    EXPECT_EQ(warnings(), "");
}

TEST_F(HallFixture, TheDebugPanelSetsTheLevelFromATypedNumber) {
    store("CurLevel", 3);
    openHall();
    finishEntry();
    gd().isShowDebug = false;
    ui_->showDebugView();
    EXPECT_FALSE(shown(at(hall::kDebugView))) << "not for players";
    gd().isShowDebug = true;
    click(at(hall::kDebugButton));
    fp::GameObject* panel = at(hall::kDebugView);
    ASSERT_TRUE(shown(panel));
    auto* input = hall::at(panel, std::array{1})->getComponent<fp::InputField>();
    auto* view = panel->getComponent<DebugView>();
    struct Case {
        const char* typed;
        int32_t level;
        bool closes;
    };
    for (const Case& c : {Case{"abc", 3, false}, Case{"12x", 3, false}, Case{"0", 3, false}, Case{"-4", 3, false},
                          Case{"25", 25, true}, Case{"", 25, true}}) {
        panel->setActive(true);
        input->setText(c.typed);
        view->CloseView();
        EXPECT_EQ(gd().curLevelNum, c.level) << "'" << c.typed << "'";
        EXPECT_EQ(active(panel), !c.closes) << "'" << c.typed << "'";
    }
    EXPECT_EQ(prefs_->getInt("CurLevel", 0), 3) << "the next level result stores it, not the panel";
}

TEST_F(HallFixture, TheDebugButtonIsShownOnlyForDebugBuilds) {
    gd().isShowDebug = false;
    openHall();
    finishEntry();
    EXPECT_FALSE(shown(at(hall::kDebugButton)));
    gd().isShowDebug = true;
    openHall();
    finishEntry();
    EXPECT_TRUE(shown(at(hall::kDebugButton)));
}

}  // namespace
}  // namespace firepost::testing
