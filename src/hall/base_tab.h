// The BASE tab's switch: the 3D base and its building controller are live only while the BASE panel is shown.
#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace firepost {

class BaseTab : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "BaseTab";

    fp::Ref<fp::GameObject> GameCtrNode;   // the base-building controller
    fp::Ref<fp::GameObject> gameMainNode;  // the 3D base

    template <class V>
    void visitFields(V& v) {
        v("GameCtrNode", GameCtrNode);
        v("gameMainNode", gameMainNode);
    }

    void onEnable() override;
    void onDisable() override;
};

}  // namespace firepost
