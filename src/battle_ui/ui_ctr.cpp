#include "battle_ui/ui_ctr.h"

namespace firepost {

// The HUD work fills these; the battle driver already calls them at the right moments.
void UICtr::init() {}
void UICtr::refreshCurWaveNode() {}
void UICtr::onceShoot(int32_t /*num*/) {}
void UICtr::onceKill() {}
void UICtr::showGameView() {}
void UICtr::doNextWave() {}
void UICtr::startNextWave() {}
void UICtr::initTextGuide() {}
void UICtr::showFingerView(bool /*isShow*/) {}
void UICtr::refreshBulletNum() {}
void UICtr::refreshBloodViewShow(float /*pro*/) {}
void UICtr::refreshClockView(const std::string& /*times*/, bool /*isWarning*/) {}
void UICtr::updateParkourProgress(float /*pro*/) {}
void UICtr::showMissileFireTips(bool /*isShow*/) {}
void UICtr::showWarningTips() {}
void UICtr::showLowHealthyView() {}
void UICtr::doRevive() {}
void UICtr::showResultView(float /*delayTime*/) {}

}  // namespace firepost
