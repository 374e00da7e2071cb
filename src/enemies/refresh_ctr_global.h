// A spawner that releases units picked at random from its templates. Only what the units reach is declared so
// far: its wave, and the kill count its warships report. The spawning itself is still to come.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/component.h"

namespace firepost {

class refreshCtrGlobal : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "refreshCtrGlobal";

    int32_t waveNeedShow = 1;         // 1-based wave that releases it
    int32_t curKillNumInRefresh = 0;  // kills reported since the last spawn

    template <class V>
    void visitFields(V& v) {
        v("waveNeedShow", waveNeedShow);
    }

    /// One of its warships that is a task target died.
    void onceKill() { curKillNumInRefresh += 1; }
};

}  // namespace firepost
