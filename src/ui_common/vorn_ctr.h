// Starts the ads-and-analytics SDK when it wakes and stays alive across scene loads.
#pragma once

#include <string_view>

#include "platform/core/component.h"

namespace firepost {

class VornCtr : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "VornCtr";

    /// The surviving relay of this runtime, or null.
    static VornCtr* Instance();

    void awake() override;
};

}  // namespace firepost
