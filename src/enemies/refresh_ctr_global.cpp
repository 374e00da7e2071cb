/*
 * Spawns randomly picked template assets under itself, with the same release, timer and kill clock
 * as refreshCtr. update passes the object to the shared tick, which starts refresh; spawnOnce then
 * clones, links the units to this spawner and lets afterSpawn arrange the next round.
 */
#include "enemies/refresh_ctr_global.h"

#include <string>

#include "enemies/npc_ctr.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"
#include "state/game_data.h"

namespace firepost {

void refreshCtrGlobal::start() {
    const std::string where = "enemies: spawner '" + gameObject().name() + "' ";
    if (refreshObj.empty()) {
        fp::logError(where + "has no templates in refreshObj; it spawns nothing");
        broken_ = true;
        return;
    }
    checkTimes(where, firstRefreshTime, refreshTime);
    if (refershNum <= 0) fp::logWarning(where + "has refershNum " + std::to_string(refershNum) + "; it spawns once");
}

void refreshCtrGlobal::update() {
    if (broken_) return;
    const GameData& gd = GameData::instance();
    // The shared templates reach the fields by name, so the names here have to match those of
    // refreshCtr. There is no wait for the first tap.
    spawner_detail::tick(*this, gd.isGameReady && gd.curWaveNum >= waveNeedShow);
}

fp::Co refreshCtrGlobal::refresh(float times) {
    co_await fp::waitSeconds(times);
    spawnOnce();
}

void refreshCtrGlobal::refreshNext() { startCoroutine(refresh(getRefreshTime())); }

void refreshCtrGlobal::spawnOnce() {
    const auto pick = static_cast<size_t>(fp::Runtime::current().random().range(0, static_cast<int32_t>(refreshObj.size())));
    const fp::Template* tmpl = refreshObj[pick].get();
    fp::GameObject* clone = tmpl ? tmpl->instantiate(&transform()) : nullptr;
    // A failed pick still uses up one spawn, because afterSpawn runs either way; killNum then
    // keeps its previous value.
    if (!clone) {
        fp::logError("enemies: spawner '" + gameObject().name() + "' could not spawn refreshObj[" + std::to_string(pick) +
                     "] (not set or failed to load)");
    } else {
        // A template file cannot name the scene's spawner: its units report their kills here unless they say
        // otherwise.
        for (NpcCtr* unit : clone->getComponentsInChildren<NpcCtr>(true))
            if (!unit->refreshNode) unit->refreshNode = &gameObject();
        // Activated only after the units have their refreshNode, so they know where to report
        // before they start acting.
        clone->setActive(true);
        // Each direct child counts as 1 here, even one that holds a group.
        if (isKillNumAuto) killNum = clone->transform().childCount();
    }
    spawner_detail::afterSpawn(*this);
}

}  // namespace firepost
