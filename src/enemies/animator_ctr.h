// Scenery: sets the speed of the animator on its object at start (a windmill, a flag).
#pragma once

#include <string_view>

#include "platform/core/component.h"

namespace firepost {

class AnimatorCtr : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "AnimatorCtr";

    float aniSpeed = 1;  // the animator's speed (scene)

    template <class V>
    void visitFields(V& v) {
        v("aniSpeed", aniSpeed);
    }

    void start() override;
};

}  // namespace firepost
