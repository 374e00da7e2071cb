// Small helpers shared by the battle HUD's source files. Not part of the HUD's interface.
#pragma once

#include <string_view>

#include "battle_ui/ui_ctr.h"
#include "platform/core/handle.h"
#include "platform/core/runtime.h"
#include "platform/sdk/sdk.h"
#include "state/default_data.h"

namespace firepost {

class GameData;

namespace hud_detail {

GameData& gameData();
/// Today's daily mission; the first one for a stored index outside the table.
const DefaultData::TaskInfo& taskOfToday();

}  // namespace hud_detail

template <class F>
void UICtr::requestVideo(std::string_view placement, F onResult) {
    // The answer may come after the scene has gone; then nobody is left to grant anything.
    fp::Runtime::current().ads().showRewardedVideo(placement, [hud = fp::Ref<UICtr>(this), onResult](bool watched) {
        if (UICtr* h = hud.get()) onResult(*h, watched);
    });
}

}  // namespace firepost
