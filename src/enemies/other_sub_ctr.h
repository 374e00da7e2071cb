// An instant blast volume (a prop's own explosion): for a tenth of a second it wrecks every unit and prop whose
// collider enters its trigger, so one wreck can set off its neighbours in a chain, then removes itself.
#pragma once

#include <string_view>

#include "platform/physics/collider.h"
#include "platform/core/component.h"

namespace firepost {

class OtherSubCtr : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "OtherSubCtr";

    /// How long the volume lives, seconds of game time.
    static constexpr double kLifetime = 0.1;

    void start() override;
    void onTriggerEnter(fp::Collider& other) override;
};

}  // namespace firepost
