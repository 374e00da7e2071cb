// A battle bonus as the bonus offer sells it before a level. The bought ones stay referenced from GameData
// (`buffHave1`, `buffHave2`) for the next battle, whose HUD shows their icons.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/assets.h"
#include "platform/core/fields.h"

namespace firepost {

struct buffInfo {
    /// Kinds of `mIndex`.
    static constexpr int32_t kExtraShots = 1;
    static constexpr int32_t kExtraDamage = 2;
    static constexpr int32_t kIceBullets = 3;
    static constexpr int32_t kThunderboltBullets = 4;

    std::string name;             // shown on the offer's card
    fp::AssetRef<fp::Sprite> sp;  // the card's picture, and the HUD's bonus icon during the battle
    int32_t mPrice = 0;           // price in money
    int32_t mIndex = 0;           // kind 1..4 (see above)
    int32_t damageNum = 0;        // amount of kinds 1 and 2
    bool isPurchased = false;     // taken in this offer
    std::string shopItem;         // item name of the money and video reports

    template <class V>
    void visitFields(V& v) {
        v("name", name);
        v("sp", sp);
        v("mPrice", mPrice);
        v("mIndex", mIndex);
        v("damageNum", damageNum);
        v("isPurchased", isPurchased);
        v("shopItem", shopItem);
    }
};

}  // namespace firepost
