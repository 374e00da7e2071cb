#include "hall/between_components.h"

#include "hall/build_cube_ctr.h"
#include "hall/building_ctr.h"
#include "hall/group_ctr.h"
#include "platform/component.h"

namespace firepost {

void registerBetweenComponents() {
    fp::registerComponent<GroupCtr>();
    fp::registerComponent<BuildingCtr>();
    fp::registerComponent<BuildCubeCtr>();
}

}  // namespace firepost
