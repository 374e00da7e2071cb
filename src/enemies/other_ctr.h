// A destructible prop. Only what the battle driver and the weapons reach is declared so far: the scenery work
// fills in the rest.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/component.h"

namespace firepost {

class OtherCtr : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "OtherCtr";

    bool isTaskTarget = false;  // counts for the quota and may be chosen by the assist strike
    bool isAlive = true;        // false once wrecked

    template <class V>
    void visitFields(V& v) {
        v("isTaskTarget", isTaskTarget);
    }

    /// A task target, not yet wrecked, active.
    bool canBeTarget() const;
    void underAttackReal(int32_t damage);
};

}  // namespace firepost
