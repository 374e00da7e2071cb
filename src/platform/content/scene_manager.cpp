/*
 * Holds at most one pending scene load and moves it forward once per endFrame: read the file, let
 * the requested frames pass, build the objects, then activate. request only validates and queues.
 * Old scenes are destroyed in activate, after the new one has been built, so a load that fails
 * earlier leaves them untouched.
 */
#include "platform/content/scene_manager.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/runtime.h"

namespace fp {

// nextSceneId_ is computed from world_, so world_ must be declared before it in the class.
SceneManager::SceneManager()
    : world_(Runtime::current().world()),
      content_(Runtime::current().process<ContentLibrary>()),
      nextSceneId_(world_.activeScene() + 1) {}

SceneManager::~SceneManager() = default;

// The result is not null even on refusal: the operation then comes back done with its error set.
// It does not become pending_, so a load already in flight continues.
std::shared_ptr<SceneLoadOperation> SceneManager::request(std::string_view name, int frames) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->name_ = std::string(name);
    std::string why;
    if (!isValidContentName(name, &why)) {
        op->error_ = "'" + op->name_ + "' is not a valid scene name: " + why;
    } else if (!content_.hasScene(name)) {
        op->error_ = "no scene named '" + op->name_ + "' in " + content_.contentDir().generic_string() + "/scenes";
    }
    if (!op->error_.empty()) {
        logError("SceneManager: " + op->error_ + "; the current scene stays");
        op->done_ = true;
        return op;
    }
    // The load in flight gives way, unless it is activating right now (a load asked for by an onDestroy of the
    // old scene); the new one then follows it.
    if (pending_ && !pending_->done_ && !activating_) {
        // A built load waiting for allowActivation_ owns objects under construction, which must be
        // freed before the operation is dropped.
        discardBuilt(*pending_);
        fail(*pending_, "replaced by a load of '" + op->name_ + "'");
    }
    op->framesNeeded_ = frames;
    op->sceneId_ = nextSceneId_++;
    if (nextSceneId_ == World::kPersistentScene) nextSceneId_ = 1;
    pending_ = op;
    return op;
}

// True means only that the request was accepted. The work happens in endFrame, and a failure there
// does not show here.
bool SceneManager::loadScene(std::string_view name) { return !request(name, 1)->hasError(); }

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(std::string_view name) {
    return request(name, asyncFrames_);
}

void SceneManager::endFrame() {
    if (!pending_) return;
    // The local copy keeps the operation alive if a callback requests another load and replaces
    // pending_. The comparison below then keeps that new request from being cleared.
    std::shared_ptr<SceneLoadOperation> op = pending_;
    advance(*op);
    if (op->done_ && pending_ == op) pending_.reset();
}

void SceneManager::advance(SceneLoadOperation& op) {
    if (!op.built_) {
        ++op.framesDone_;
        if (!op.parsed_) {
            if (!content_.readScene(op.name_, op.source_)) {
                fail(op, "the scene file could not be read; the current scene stays");
                return;
            }
            op.parsed_ = true;
        }
        if (op.framesDone_ < op.framesNeeded_) {
            // With framesNeeded_ 4 this gives 0.225, 0.45 and 0.675, and the fourth call builds.
            // With 1, reading, building and activation can all happen in one call.
            op.progress_ = 0.9f * static_cast<float>(op.framesDone_) / static_cast<float>(op.framesNeeded_);
            return;
        }
        std::vector<GameObject*> roots;
        if (!content_.buildScene(op.source_, op.sceneId_, roots)) {
            fail(op, "the scene file has errors; the current scene stays");
            return;
        }
        op.source_ = {};
        for (GameObject* r : roots) op.roots_.push_back(r->handle());
        op.built_ = true;
        op.progress_ = 0.9f;
    }
    if (op.allowActivation_) activate(op);
}

void SceneManager::activate(SceneLoadOperation& op) {
    activating_ = true;
    // The old scene goes first, so its disable and destroy calls run before the new scene's awake.
    std::vector<uint32_t> doomed;
    // Ids are collected first, each once, so that the roots are not being walked while scenes are
    // destroyed. The new scene's own objects already exist and are spared by id.
    for (GameObject* r : world_.roots()) {
        uint32_t id = r->sceneId();
        if (id != World::kPersistentScene && id != op.sceneId_ &&
            std::find(doomed.begin(), doomed.end(), id) == doomed.end())
            doomed.push_back(id);
    }
    for (uint32_t id : doomed) world_.destroyScene(id);
    world_.setActiveScene(op.sceneId_);
    activeName_ = op.name_;
    std::vector<GameObject*> roots;
    for (Handle h : op.roots_)
        if (auto* root = static_cast<GameObject*>(world_.resolve(h))) roots.push_back(root);
    op.roots_.clear();
    world_.finishConstruction(roots);
    op.progress_ = 1.0f;
    op.done_ = true;
    activating_ = false;
    // Iterating over a copy lets a listener add or remove listeners; one removed during the round
    // is still called in it.
    auto snapshot = listeners_;
    for (auto& l : snapshot) l.fn(op.name_);
}

void SceneManager::fail(SceneLoadOperation& op, std::string error) {
    // The cause was logged as an error where it was found (the content loader, or the request that replaced it).
    logWarning("SceneManager: '" + op.name_ + "' not loaded: " + error);
    op.error_ = std::move(error);
    op.done_ = true;
    op.source_ = {};
}

void SceneManager::discardBuilt(SceneLoadOperation& op) {
    for (Handle h : op.roots_)
        if (auto* root = static_cast<GameObject*>(world_.resolve(h))) world_.discardConstruction(*root);
    op.roots_.clear();
}

SceneManager::ListenerId SceneManager::addSceneLoadedListener(LoadedListener listener) {
    ListenerId id = nextListenerId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void SceneManager::removeSceneLoadedListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

}  // namespace fp
