#include "platform/engine_components.h"

#include <nlohmann/json.hpp>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/catalog/catalog.h"
#include "platform/content.h"
#include "platform/particles.h"
#include "platform/physics_world.h"
#include "platform/path_cart.h"
#include "platform/renderers.h"
#include "platform/ui.h"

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
