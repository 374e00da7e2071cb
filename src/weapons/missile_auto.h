// The homing missile of the assist strike. Only what the battle driver reaches is declared so far: the missile
// work fills in the flight and the blast.
#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace firepost {

class MissileAuto : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "MissileAuto";

    /// Starts the flight toward `target`.
    void startFire(fp::Transform& target);

    /// The target last handed over; null before the first call.
    fp::Ref<fp::GameObject> target;
};

}  // namespace firepost
