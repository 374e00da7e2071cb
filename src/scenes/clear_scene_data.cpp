#include "scenes/clear_scene_data.h"

#include "platform/core/runtime.h"
#include "platform/content/scene_manager.h"

namespace firepost {

namespace {
struct TransitTarget {
    std::string name;
};
fp::SceneManager& scenes() { return fp::Runtime::current().system<fp::SceneManager>(); }
}  // namespace

std::string& ClearSceneData::nextSceneName() { return fp::Runtime::current().process<TransitTarget>().name; }

void ClearSceneData::LoadLevel(std::string_view name) {
    nextSceneName() = std::string(name);
    scenes().loadScene(std::string(kSceneName));
}

void ClearSceneData::awake() {
    // Scenes own nothing that outlives them here: assets stay loaded for the process and memory is freed with
    // each destroyed object, so there is nothing more to release.
    fp::logDebug("ClearScene: previous scene released");
}

void ClearSceneData::start() { startCoroutine(loadNext()); }

fp::Co ClearSceneData::loadNext() {
    async = scenes().loadSceneAsync(nextSceneName());
    while (!async->isDone()) co_await fp::nextFrame();
}

void ClearSceneData::onDestroy() { async.reset(); }

}  // namespace firepost
