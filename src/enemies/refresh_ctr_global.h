// A spawner that clones one of its templates, picked at random, each time: first a delay after its wave has
// begun, then on a timer (modes 1 and 3) or each time the previous batch has been killed (mode 2), until its
// number of spawns is used up. Of the units, only warships report their kills to it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "enemies/refresh_ctr.h"
#include "platform/core/component.h"
#include "platform/content/content.h"
#include "platform/core/coroutine.h"
#include "platform/core/fields.h"

namespace firepost {

class refreshCtrGlobal : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "refreshCtrGlobal";

    // Fields in declaration order.
    int32_t refreshType = kRefreshOnKills;              // spawn mode; 3 acts as 1 (scene)
    float firstRefreshTime = 1;                         // delay of the first spawn after the release (scene)
    std::vector<float> refreshTime;                     // spawn interval, see refreshInterval (scene)
    int32_t killNum = 1;                                // kills needed before the next spawn in mode 2
    int32_t refershNum = 1;                             // spawns left, the first included (scene)
    int32_t waveNeedShow = 1;                           // 1-based wave that releases the spawner (scene)
    bool isNeedRefresh = true;                          // the first spawn is still pending
    bool isRefreshClock = false;                        // mode 2 waits for kills
    int32_t curKillNumInRefresh = 0;                    // kills reported since the last spawn
    std::vector<fp::AssetRef<fp::Template>> refreshObj;  // the templates (scene)
    bool isKillNumAuto = false;                         // killNum follows the clone at each spawn (scene)

    template <class V>
    void visitFields(V& v) {
        v("refreshType", refreshType);
        v("firstRefreshTime", firstRefreshTime);
        v("refreshTime", refreshTime);
        v("killNum", killNum);
        v("refershNum", refershNum);
        v("waveNeedShow", waveNeedShow);
        v("refreshObj", refreshObj);
        v("isKillNumAuto", isKillNumAuto);
    }

    void start() override;
    void update() override;

    /// One of its warships that is a task target died.
    void onceKill() { curKillNumInRefresh += 1; }
    /// Waits `times` seconds, then spawns once.
    fp::Co refresh(float times);
    /// Starts `refresh` with a new spawn interval.
    void refreshNext();
    float getRefreshTime() const { return refreshInterval(refreshTime); }

private:
    void spawnOnce();
    bool broken_ = false;
};

}  // namespace firepost
