// The level's intro overlay: shows the chapter number, releases the spawners and hands over to the firing post's
// approach sequence as soon as it starts, then hides and is removed.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace fp {
class GameObject;
}

namespace firepost {

class MapCtr : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "MapCtr";

    /// Seconds the hidden overlay stays before it is removed.
    static constexpr double kRemoveAfter = 10;

    // Fields in declaration order; only crossNode is used.
    fp::Ref<fp::GameObject> asyncOperation;  // unused
    bool isLoading = false;                  // unused
    fp::Ref<fp::GameObject> crossNode;       // the overlay's child 0, an image
    float times = 0;                         // unused

    void start() override;
    /// Hands over to the battle: time runs, the spawners are released, the approach starts.
    void gotoNextLvReal();

    /// The chapter text shown for level `level`: "CHAPTER " and ceil((level - 1) / 3).
    static std::string chapterText(int32_t level);

private:
    bool handedOver_ = false;
};

}  // namespace firepost
