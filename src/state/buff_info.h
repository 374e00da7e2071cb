// A battle bonus as the bonus offer sells it before a level. GameData keeps a copy of each bought one
// (`buffHave1`, `buffHave2`) for the next battle, whose HUD shows their icons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

/// A bought bonus held for the next battle. Assigning a record keeps a copy of it, so the bonus outlives the
/// offer (and the hall) that sold it; it reads like a pointer that is null while nothing is held.
class HeldBuff {
public:
    HeldBuff() = default;
    HeldBuff(std::nullptr_t) {}
    HeldBuff& operator=(const buffInfo* offer) {
        if (offer) held_ = *offer;
        else held_.reset();
        return *this;
    }
    HeldBuff& operator=(std::nullptr_t) {
        held_.reset();
        return *this;
    }
    const buffInfo* get() const { return held_ ? &*held_ : nullptr; }
    operator const buffInfo*() const { return get(); }
    const buffInfo* operator->() const { return get(); }

private:
    std::optional<buffInfo> held_;
};

}  // namespace firepost
