// One card of the armory list: a weapon kind or a support aircraft, locked or not, with its level, its price and
// the marks for the selected thing and for an affordable upgrade. Tapping an unlocked card opens the upgrade view.
#pragma once

#include <cstdint>
#include <string_view>

#include "hall/intensify_view.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace firepost {

class ArmoryItem : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "ArmoryItem";

    // ---- Fields, in declaration order ----
    int32_t type = 1;     // 1 weapon card, 2 aircraft card
    int32_t index = 1;    // 1..3 weapons, 1..5 aircraft
    bool isLocked = true;
    IntensifyView::IntensifyObject curInfo;
    int32_t index1 = 1;   // upgrade index: `index` for a weapon, `index` + 3 for an aircraft
    int32_t curMoneyNeed = 0;

    template <class V>
    void visitFields(V& v) {
        v("type", type);
        v("index", index);
    }

    static void describeInvokables(fp::InvokeTable<ArmoryItem>& t);

    void onEnable() override;
    void onDisable() override;

    void OnRefresh(fp::GameObject* obj, int32_t param1, int32_t param2);
    void ItemClick();
    void strenthClick();
    void initState();
    void initItem();
    void refreshState();

    /// Whether card (`type`, `index`) is locked for the player's progress; `wasLocked` is kept where no rule applies.
    static bool lockedFor(int32_t type, int32_t index, bool wasLocked);

private:
    fp::GameObject* child(int i) const;
};

}  // namespace firepost
