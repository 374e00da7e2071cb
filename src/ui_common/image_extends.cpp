#include "ui_common/image_extends.h"

namespace firepost {

bool ImageExtends::isRaycastLocationValid(fp::Vec2 /*screenPoint*/) const { return false; }

}  // namespace firepost
