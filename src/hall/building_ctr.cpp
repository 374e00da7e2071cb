#include "hall/building_ctr.h"

#include <string>

#include "battle_ui/hud_layout.h"
#include "platform/core/transform.h"

namespace firepost {

using hud::childAt;
using hud::show;

void BuildingCtr::start() { smoke(); }

fp::ParticleEffect* BuildingCtr::smoke() {
    if (!buildSmokeParticle.get())
        if (fp::GameObject* child = childAt(&gameObject(), {6})) buildSmokeParticle = child->getComponent<fp::ParticleEffect>();
    return buildSmokeParticle.get();
}

void BuildingCtr::init(int32_t type) {
    curBuildingProgressShow = curBuildingNeed;
    initView(type + 1);
    writeCounter();
}

void BuildingCtr::initView(int32_t state) {
    fp::GameObject* self = &gameObject();
    show(childAt(self, {1}), state == kComplete);
    show(childAt(self, {2}), state != kComplete);
    show(childAt(self, {3}), state != kUnderConstruction);
    show(childAt(self, {4}), state == kUnderConstruction);
    show(bq, state == kUnderConstruction);
}

void BuildingCtr::updateProgressShow(int32_t num) {
    curBuildingProgressShow -= num;
    if (curBuildingProgressShow <= 0) {
        curBuildingProgressShow = 0;
        initView(kComplete);
    }
    writeCounter();
}

void BuildingCtr::doBuildComplete() { initView(kComplete); }

void BuildingCtr::doBuildSmoke(int32_t type) {
    fp::ParticleEffect* effect = smoke();
    if (!effect) return;
    if (type == 1)
        effect->play();
    else
        effect->stop();
}

void BuildingCtr::writeCounter() { hud::setText(childAt(bq, {1}), std::to_string(curBuildingProgressShow)); }

}  // namespace firepost
