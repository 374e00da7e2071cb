// Where the shipped battle HUD's widgets land on the 750 x 1334 canvas once a battle runs: each sits in the
// part of the screen its anchors pin it to (a corner widget given from the centre lands mid-screen).
#include <gtest/gtest.h>

#include "battle_ui/hud_fixture.h"
#include "platform/ui/ui_rect.h"

namespace firepost::testing {
namespace {

struct Region {
    const char* path;  // under the HUD's root
    fp::UiRect inside;  // canvas pixels, y up
};

using HudLayoutTest = HudFixture;

TEST_F(HudLayoutTest, WidgetsSitWhereTheirAnchorsPinThem) {
    startBattle();
    const fp::UiRect topRight{{600, 1180}, {150, 154}}, topLeft{{0, 1180}, {375, 154}}, topCentre{{150, 1100}, {450, 234}},
        topBand{{0, 1000}, {750, 334}}, bottomBand{{0, 0}, {750, 300}};
    for (const Region& r : {Region{"GameView/SettingButton", topRight}, Region{"GameView/LevelTitle", topLeft},
                            Region{"GameView/KillPanel", topCentre}, Region{"GameView/WaveIndicator", topCentre},
                            Region{"GameView/TopShade", topBand}, Region{"GameView/TargetLine", topBand},
                            Region{"GameView/Clock", topBand}, Region{"GameView/BulletPanel", topBand},
                            Region{"HealthBar", bottomBand}}) {
        fp::Transform* t = hudObject_->transform().find(r.path);
        ASSERT_NE(t, nullptr) << r.path;
        const auto* rect = t->gameObject().getComponent<fp::RectTransform>();
        ASSERT_NE(rect, nullptr) << r.path;
        const fp::UiRect got = rect->screenRect();
        EXPECT_TRUE(got.min.x >= r.inside.min.x && got.min.y >= r.inside.min.y && got.max().x <= r.inside.max().x &&
                    got.max().y <= r.inside.max().y)
            << r.path << " at " << got.min.x << "," << got.min.y << " size " << got.size.x << "x" << got.size.y;
    }
    // The shade behind the top row runs from edge to edge and touches the top.
    const fp::UiRect shade = hudObject_->transform().find("GameView/TopShade")->gameObject().getComponent<fp::RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(shade.min.x, 0);
    EXPECT_FLOAT_EQ(shade.size.x, 750);
    EXPECT_FLOAT_EQ(shade.max().y, 1334);
}

}  // namespace
}  // namespace firepost::testing
