// The tournament view of the hall. The hall holds a reference to it; the tournament fills it in.
#pragma once

#include <string_view>

#include "platform/core/component.h"

namespace firepost {

class RaceView : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "RaceView";
};

}  // namespace firepost
