// An enemy or friendly unit. Only what the battle driver and the weapons reach is declared so far: the enemy
// work fills in the behaviour, the damage and the deaths.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace fp {
struct Template;
}

namespace firepost {

class NpcCtr : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "NpcCtr";

    int32_t curNpcType = 1;        // unit kind: 1 soldier, 2 and 4 aircraft, 3 warship, 5 vehicle, 6 canoe,
                                   // 7 gangster, 8 hostage
    int32_t NumberofInjuries = 1;  // damage that kills the unit
    int32_t underAttackTimes = 0;  // damage taken so far
    bool isalive = true;           // false from the moment the unit dies
    bool isTaskTarget = false;     // counts for the quota and may be chosen by the assist strike
    int32_t waveNeedShow = 1;      // 1-based wave in which the unit takes part

    template <class V>
    void visitFields(V& v) {
        v("curNpcType", curNpcType);
        v("NumberofInjuries", NumberofInjuries);
        v("isTaskTarget", isTaskTarget);
        v("waveNeedShow", waveNeedShow);
    }

    /// A task target, alive, active, and not a hostage.
    bool canBeTarget() const;
    /// True when the next hit of the current weapon kills the unit.
    bool getKill() const;
    void underAttackReal(int32_t damage, int32_t armsType);
    void beWrecked();
    void makeFireAni(fp::Vec3 point, const fp::Template* effect);
    void doStrikeBack(bool isStrikeBack);
};

}  // namespace firepost
