// The ARMORY tab: the scrolling list of the eight armory cards.
#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace firepost {

class ArmoryTab : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "ArmoryTab";

    /// Heights of the bars above and below the list, canvas units.
    static constexpr float kTopBar = 223;
    static constexpr float kBottomBar = 366;

    fp::Ref<fp::GameObject> ScrollView;  // the list; its first child is the content that scrolls

    template <class V>
    void visitFields(V& v) {
        v("ScrollView", ScrollView);
    }

    void awake() override;
    void onEnable() override;

    /// The list's height for a screen of `width` x `height` pixels (the canvas is 750 units wide).
    static float listHeight(int width, int height);
};

}  // namespace firepost
