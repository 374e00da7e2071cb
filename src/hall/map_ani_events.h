// Events of the chapter map's entry animation that reach beyond the map: on a loop level the animation pauses
// half-way (MapTab.doAniPause) and this opens the hall's weapon choice; closing that view resumes the map.
// Designed levels fix their weapon, so there the event only resumes the animation.
#pragma once

#include <string_view>

#include "platform/core/component.h"

namespace firepost {

class MapAniEvents : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "MapAniEvents";

    template <class V>
    void visitFields(V&) {}

    static void describeInvokables(fp::InvokeTable<MapAniEvents>& t);

    /// Opens the weapon choice (UIManager.showWeaponView) on a loop level; anywhere it cannot open, the map
    /// resumes at once so the hall never waits on a view that is not there.
    void showWeaponView();
};

}  // namespace firepost
