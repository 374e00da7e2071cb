/*
 * Instantiates one randomly drawn template under this object's transform and switches the clone
 * on.
 */
#include "enemies/building_refresh.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/runtime.h"

namespace firepost {

void BuildingRefresh::start() {
    // An empty list ends here without a log, before anything is drawn or indexed.
    if (refreshObj.empty()) return;
    const auto pick = static_cast<size_t>(fp::Runtime::current().random().range(0, static_cast<int32_t>(refreshObj.size())));
    const fp::Template* model = refreshObj[pick].get();
    // An unset entry and a failed instantiation both end in the error below.
    fp::GameObject* clone = model ? model->instantiate(&transform()) : nullptr;
    if (clone) clone->setActive(true);
    else fp::logError("enemies: BuildingRefresh on '" + gameObject().name() + "' has no model at refreshObj[" +
                      std::to_string(pick) + "]");
}

}  // namespace firepost
