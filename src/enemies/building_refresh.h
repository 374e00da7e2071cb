// Scenery: a building that shows one of several models, picked at random at start.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/content/content.h"
#include "platform/core/fields.h"

namespace firepost {

class BuildingRefresh : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "BuildingRefresh";

    std::vector<fp::AssetRef<fp::Template>> refreshObj;  // the model variants (scene)

    template <class V>
    void visitFields(V& v) {
        v("refreshObj", refreshObj);
    }

    void start() override;
};

}  // namespace firepost
