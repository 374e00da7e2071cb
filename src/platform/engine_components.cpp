#include "platform/engine_components.h"

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/physics_world.h"
#include "platform/path_cart.h"
#include "platform/renderers.h"
#include "platform/ui.h"

namespace fp {

void registerEngineComponents() {
    registerUiComponents();
    registerAnimationComponents();
    registerParticleComponents();
    registerRendererComponents();
    registerAudioComponents();
    registerCameraRailComponents();
    registerPhysicsComponents();
}

}  // namespace fp
