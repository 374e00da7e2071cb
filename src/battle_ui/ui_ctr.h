// The battle HUD on the battle's canvas. Only what the battle driver and the weapons reach is declared so far:
// the HUD work fills in the views, the texts and the rest of the fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/handle.h"

namespace firepost {

class UICtr : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "UICtr";

    fp::Ref<fp::GameObject> bloodNode;                 // where enemy units place their floating health bars
    fp::Ref<fp::GameObject> signForGatling;            // aiming sign of the scoped gatling; child 2 animator
    std::vector<fp::AssetRef<fp::Material>> planeMat;  // aircraft skins; 1 is the fifth aircraft's

    template <class V>
    void visitFields(V& v) {
        v("bloodNode", bloodNode);
        v("signForGatling", signForGatling);
        v("planeMat", planeMat);
    }

    /// Builds the HUD for the level, once, after the driver has read the configuration.
    void init();
    void refreshCurWaveNode();
    /// Shows the remaining shots, `num` being the shots fired so far.
    void onceShoot(int32_t num);
    void onceKill();
    void showGameView();
    void doNextWave();
    void startNextWave();
    void initTextGuide();
    void showFingerView(bool isShow);
    void refreshBulletNum();
    /// Health bar fill, current / total health, 0..1.
    void refreshBloodViewShow(float pro);
    void refreshClockView(const std::string& times, bool isWarning);
    /// Rail progress 0..1.
    void updateParkourProgress(float pro);
    void showMissileFireTips(bool isShow);
    void showWarningTips();
    void showLowHealthyView();
    void doRevive();
    /// Opens the result view after `delayTime` seconds.
    void showResultView(float delayTime);
};

}  // namespace firepost
