#include "enemies/floor_box.h"

namespace firepost {

// The scenery work fills this.
void FloorBox::onHited(int32_t /*damage*/) {}

}  // namespace firepost
