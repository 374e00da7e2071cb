// One card of the bonus offer. Children: 0 idle highlight, 1 picture, 2 buy button (its child 1 the price), 3
// video button, 4 amount text, 5 taken mark, 6 name, 7 glow for extra shots.
#pragma once

#include <string_view>

#include "battle_ui/buff_info.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace firepost {

class BuffChooseView;

class BuffItem : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "BuffItem";

    // Fields in declaration order.
    buffInfo buff;                      // its bonus record
    fp::Ref<BuffChooseView> mParent;    // the panel, on the card's parent
    fp::Ref<fp::GameObject> ani_effect, imageSp, buttonMoney, buttonVideo, buffNum, targetPurchased, nameText,
        lightNode;

    static void describeInvokables(fp::InvokeTable<BuffItem>& t) {
        t.add<&BuffItem::useMoneyClick>("useMoneyClick");
        t.add<&BuffItem::videoClick>("videoClick");
    }

    void awake() override;
    /// Fills the card with `record` and draws it.
    void init(const buffInfo& record);
    /// Draws the card against the player's money.
    void refreshView();
    void useMoneyClick();
    void videoClick();
    void doReward();
};

}  // namespace firepost
