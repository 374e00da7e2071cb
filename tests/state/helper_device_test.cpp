#include <gtest/gtest.h>

#include "platform/sdk/sdk_recording.h"
#include "state/game_data.h"
#include "state/helper.h"
#include "state_fixture.h"

namespace firepost {
namespace {

using testing::StateFixture;

class HelperDeviceTest : public StateFixture {
protected:
    fp::RecordingNativePlugin* installPlugin() {
        auto plugin = std::make_unique<fp::RecordingNativePlugin>();
        auto* raw = plugin.get();
        runtime_.setNativePlugin(std::move(plugin));
        return raw;
    }
    static void useDevice() {
        Helper::VirbrateShort();
        Helper::VirbrateLong();
        Helper::showToast();
    }
};

TEST_F(HelperDeviceTest, VibrationFollowsTheSettingToastDoesNot) {
    fp::RecordingNativePlugin* plugin = installPlugin();
    const std::vector<std::pair<int32_t, std::vector<std::string>>> cases = {
        {1, {"VibrateShort", "VibrateLong", "ShowToast"}},
        {2, {"ShowToast"}},
        {0, {"ShowToast"}},
    };
    for (const auto& [setting, expected] : cases) {
        plugin->clear();
        GameData::instance().vibrationEnable = setting;
        useDevice();
        EXPECT_EQ(plugin->calls(), expected) << "vibrationEnable " << setting;
    }
    EXPECT_EQ(GameData::instance().nexaAj, plugin);
}

TEST_F(HelperDeviceTest, WithoutAPluginVibrationIsDroppedAndTheToastIsLogged) {
    useDevice();
    Helper::doVibrate();
    EXPECT_EQ(GameData::instance().nexaAj, nullptr);
    EXPECT_TRUE(logged("INFO Helper: toast"));
}

TEST_F(HelperDeviceTest, AReplacedPluginIsTheOneCalled) {
    fp::RecordingNativePlugin* first = installPlugin();
    Helper::VirbrateShort();
    fp::RecordingNativePlugin* second = installPlugin();  // destroys the first
    (void)first;
    Helper::VirbrateShort();
    EXPECT_EQ(second->calls(), (std::vector<std::string>{"VibrateShort"}));
}

}  // namespace
}  // namespace firepost

#include "platform/content/content.h"
#include "platform/ui/ui_image.h"
#include "platform/core/world.h"
#include "support/temp_content.h"

namespace {

TEST(HelperShowImage, SetsThePictureAndAlwaysAppliesTheShowFlag) {
    fptest::TempContent files;
    files.write("assets/pictures.json", R"({"kind": "Sprite", "assets": [{"name": "Image/head_3"}]})");
    fp::RuntimeConfig config;
    config.contentDir = files.dir();
    fp::Runtime rt(config);
    std::vector<std::string> logged;
    rt.log().setSink([&](fp::LogLevel, std::string_view m) { logged.emplace_back(m); });
    auto* o = rt.world().createObject("Head");
    auto* image = o->addComponent<fp::Image>();

    firepost::Helper::ShowImage(o, "head_3", false);
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite()->name, "Image/head_3");
    EXPECT_FALSE(o->activeSelf());

    // A missing picture keeps the old one but still shows or hides the widget.
    firepost::Helper::ShowImage(o, "no_such_picture", true);
    EXPECT_EQ(image->sprite()->name, "Image/head_3");
    EXPECT_TRUE(o->activeSelf());

    // No name at all: nothing is touched.
    firepost::Helper::ShowImage(o, nullptr, false);
    EXPECT_TRUE(o->activeSelf());
}

}  // namespace
