#include "platform/engine/engine_components.h"

#include <nlohmann/json.hpp>

#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/catalog/catalog.h"
#include "platform/content/content.h"
#include "platform/animation/particles.h"
#include "platform/physics/physics_world.h"
#include "platform/animation/path_cart.h"
#include "platform/animation/renderers.h"
#include "platform/ui/ui.h"

namespace fp {

namespace {
// Animator controllers are catalogue entries of their own kind; their body is the controller's JSON shape.
std::unique_ptr<Asset> parseControllerEntry(const nlohmann::json& entry, FieldLoadContext& ctx, const std::string& where) {
    nlohmann::json body = entry;
    body.erase("kind");
    std::string error;
    auto controller = parseAnimatorController(body, error);
    if (!controller) {
        ctx.error(where, error);
        return nullptr;
    }
    return controller;
}
}  // namespace

void registerEngineComponents() {
    registerAssetKind(std::string(AnimatorController::kAssetKind), parseControllerEntry);
    registerCatalogAssets();
    registerUiComponents();
    registerAnimationComponents();
    registerParticleComponents();
    registerRendererComponents();
    registerAudioComponents();
    registerCameraRailComponents();
    registerPhysicsComponents();
}

}  // namespace fp
