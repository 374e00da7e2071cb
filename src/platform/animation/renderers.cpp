#include "platform/animation/renderers.h"

namespace fp {

void registerRendererComponents() {
    registerComponent<Outline>();
    registerComponent<MeshRenderer>();
}

}  // namespace fp
