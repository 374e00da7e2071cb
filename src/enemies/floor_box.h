// A stack of crates. Only what the weapons reach is declared so far: the scenery work fills in the rest.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/component.h"

namespace firepost {

class FloorBox : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "FloorBox";

    void onHited(int32_t damage);
};

}  // namespace firepost
