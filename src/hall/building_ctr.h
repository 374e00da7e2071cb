// The building of one base stage: its view under construction or complete, the counter of points still missing
// on its badge, and the construction smoke. Child layout: 1 complete look, 2 shown except when complete, 3
// shown except under construction, 4 the scaffold shown under construction, 6 the smoke effect.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/animation/particles.h"

namespace firepost {

class BuildingCtr : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "BuildingCtr";
    static constexpr int32_t kUnderConstruction = 2;
    static constexpr int32_t kComplete = 3;

    // Fields in declaration order.
    int32_t curBuildingNeed = 100;           // the stage's need (scene), then the points still missing
    int32_t curBuildingProgressShow = 100;   // the counter shown on the badge
    fp::Ref<fp::ParticleEffect> buildSmokeParticle;  // child 6
    fp::Ref<fp::GameObject> bq;              // the counter badge; its child 1 is the counter text (scene)

    template <class V>
    void visitFields(V& v) {
        v("curBuildingNeed", curBuildingNeed);
        v("curBuildingProgressShow", curBuildingProgressShow);
        v("bq", bq);
    }

    void start() override;
    /// Counter = need; the view of state `type` + 1; the counter written.
    void init(int32_t type);
    void initView(int32_t state);
    /// A cube arrived: the counter drops by `num`; at 0 or below it stays 0 and the building shows complete.
    void updateProgressShow(int32_t num);
    void doBuildComplete();
    /// 1 plays the smoke, any other value stops it.
    void doBuildSmoke(int32_t type);

private:
    void writeCounter();
    fp::ParticleEffect* smoke();
};

}  // namespace firepost
