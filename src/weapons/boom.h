// A timed physics blast: after its delay it pushes every rigid body within its radius away from its position
// (debris flying off a wreck), then removes its object.
#pragma once

#include <string_view>

#include "platform/core/component.h"

namespace firepost {

class Boom : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "Boom";

    // Fields in declaration order.
    float timer = 4;         // delay before the push, seconds of game time
    float boom_time = 0;     // countdown
    bool boom_state = false;  // the push is done
    float radius = 5;        // reach, units
    float force = 700;       // push at the centre

    template <class V>
    void visitFields(V& v) {
        v("timer", timer);
        v("radius", radius);
        v("force", force);
    }

    void start() override;
    void update() override;

private:
    void push();
};

}  // namespace firepost
