#include <gtest/gtest.h>

#include "platform/sdk_recording.h"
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
