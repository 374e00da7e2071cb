#include "platform/renderers.h"

namespace fp {

void registerRendererComponents() {
    registerComponent<Outline>();
    registerComponent<MeshRenderer>();
}

}  // namespace fp
