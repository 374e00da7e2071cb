// Scenes loaded by name from the content folder. A load takes effect at the end of a frame: the old scene's
// objects are destroyed (those kept with World::dontDestroyOnLoad excepted), the new scene's objects get awake and
// enable, and start before their first update in the next frame. Scenes replace each other; none are additive.
//
// One load is in flight at a time: a new request replaces a load that has not yet activated (that operation ends
// with an error saying so). A name with no scene file is a logged error and the current scene stays, as it does
// when the file has errors.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/handle.h"
#include "platform/core/runtime_system.h"

namespace fp {

/// A running scene load (see SceneManager::loadSceneAsync).
class SceneLoadOperation {
public:
    /// 0 to 1: rises over the loading frames, 0.9 once the scene is built and waiting to activate, 1 when active.
    float progress() const { return progress_; }
    /// True once the scene is active, or the load failed or was replaced.
    bool isDone() const { return done_; }
    /// While false a built scene waits at progress 0.9; it activates at the end of the frame it is set true.
    bool allowSceneActivation() const { return allowActivation_; }
    void setAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    /// True when the load failed or was replaced; error() says why.
    bool hasError() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    std::string name_;
    SceneSource source_;
    std::vector<Handle> roots_;
    uint32_t sceneId_ = 0;
    int framesNeeded_ = 1;
    int framesDone_ = 0;
    bool parsed_ = false;
    bool built_ = false;
    bool done_ = false;
    bool allowActivation_ = true;
    float progress_ = 0;
    std::string error_;
};

class SceneManager : public RuntimeSystem {
public:
    static constexpr int kSystemOrder = 900;
    using LoadedListener = std::function<void(const std::string& sceneName)>;
    using ListenerId = uint32_t;

    SceneManager();
    ~SceneManager() override;

    /// Replaces the current scene with `name` at the end of this frame. False (logged) when there is no such scene.
    bool loadScene(std::string_view name);
    /// Loads `name` over a few frames (see setAsyncLoadFrames). With no such scene the operation is done at once
    /// with an error, and the current scene stays.
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(std::string_view name);
    /// Name of the last scene that became active; empty before the first load.
    const std::string& activeSceneName() const { return activeName_; }
    /// True while a load has been asked for and has not yet activated or failed.
    bool isLoading() const { return pending_ != nullptr; }

    /// Called with the scene's name each time a scene has loaded (its objects have had awake and enable).
    ListenerId addSceneLoadedListener(LoadedListener listener);
    void removeSceneLoadedListener(ListenerId id);

    /// Frames an asynchronous load takes to reach 0.9 (at least 1; 3 by default): the file is read in the first,
    /// the objects are built in the last.
    void setAsyncLoadFrames(int frames) { asyncFrames_ = frames < 1 ? 1 : frames; }
    int asyncLoadFrames() const { return asyncFrames_; }

    void endFrame() override;

private:
    std::shared_ptr<SceneLoadOperation> request(std::string_view name, int frames);
    void advance(SceneLoadOperation& op);
    void activate(SceneLoadOperation& op);
    void fail(SceneLoadOperation& op, std::string error);
    void discardBuilt(SceneLoadOperation& op);

    World& world_;
    ContentLibrary& content_;
    std::shared_ptr<SceneLoadOperation> pending_;
    std::string activeName_;
    uint32_t nextSceneId_;
    int asyncFrames_ = 3;
    bool activating_ = false;
    struct Listener {
        ListenerId id;
        LoadedListener fn;
    };
    std::vector<Listener> listeners_;
    ListenerId nextListenerId_ = 1;
};

}  // namespace fp
