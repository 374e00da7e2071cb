// A spawner that releases units of its wave. Only what the battle driver and the units reach is declared so far:
// its wave, and the kill count its units report. The spawning itself is still to come.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/component.h"

namespace firepost {

class refreshCtr : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "refreshCtr";

    int32_t waveNeedShow = 1;         // 1-based wave that releases it
    int32_t curKillNumInRefresh = 0;  // kills reported since the last spawn

    template <class V>
    void visitFields(V& v) {
        v("waveNeedShow", waveNeedShow);
    }

    /// One of its units that is a task target died.
    void onceKill() { curKillNumInRefresh += 1; }
};

}  // namespace firepost
