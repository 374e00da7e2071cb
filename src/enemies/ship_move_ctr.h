// A group of units of one wave moving together (a convoy, a fleet). Spawners count its members; it retires its
// guide arrow once its wave is over or its units are all dead.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/component.h"

namespace firepost {

class ShipMoveCtr : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "ShipMoveCtr";

    // Fields in declaration order.
    int32_t waveNeedShow = 1;  // 1-based wave of the group (scene)
    bool isShow = true;        // its guide arrow is still live

    template <class V>
    void visitFields(V& v) {
        v("waveNeedShow", waveNeedShow);
    }

    void update() override;

    /// True when none of the group's children carries a living unit (an empty group counts as all dead).
    bool allUnitsDead() const;
};

}  // namespace firepost
