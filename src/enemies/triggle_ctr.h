// A hit zone of a unit (head, body, alert zone). Only what the weapons reach is declared so far: the enemy work
// fills in the rest.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/component.h"

namespace firepost {

class TriggleCtr : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "TriggleCtr";

    int32_t TriggleType = 1;  // 1 or 2 forwards damage; 3 an alert zone that only alerts the unit

    template <class V>
    void visitFields(V& v) {
        v("TriggleType", TriggleType);
    }

    void underAttack(int32_t damageNum, int32_t armsType);
    /// True when the zone's unit dies from the next hit.
    bool canKilled() const;
};

}  // namespace firepost
