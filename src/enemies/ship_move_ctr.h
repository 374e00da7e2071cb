// A group of units moving together (a convoy, a fleet). Only what the battle driver reads is declared so far:
// the enemy work fills in the rest.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/component.h"

namespace firepost {

class ShipMoveCtr : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "ShipMoveCtr";

    int32_t waveNeedShow = 1;  // 1-based wave that releases it

    template <class V>
    void visitFields(V& v) {
        v("waveNeedShow", waveNeedShow);
    }
};

}  // namespace firepost
