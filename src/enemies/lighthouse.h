// Scenery: turns its object about its own up axis, 40 degrees a second of game time (a lighthouse's lamp, a radar).
#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace fp {
class GameObject;
}

namespace firepost {

class Lighthouse : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "Lighthouse";

    static constexpr float kDegreesPerSecond = 40;

    fp::Ref<fp::GameObject> tr;  // its own transform, taken at set-up

    void awake() override;
    void lateUpdate() override;
};

}  // namespace firepost
