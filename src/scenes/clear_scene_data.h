// The transit scene's component: frees what the last scene left behind, then loads the scene asked for.
#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/coroutine.h"

namespace fp {
class SceneLoadOperation;
}

namespace firepost {

class ClearSceneData : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "ClearSceneData";
    static constexpr std::string_view kSceneName = "ClearScene";

    std::shared_ptr<fp::SceneLoadOperation> async;

    /// The scene to load after the transit scene (one per process).
    static std::string& nextSceneName();
    /// Remembers `name` and loads the transit scene at once.
    static void LoadLevel(std::string_view name);

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    fp::Co loadNext();
};

}  // namespace firepost
