// The upgrade view: one of the eight upgradable things (the three weapon kinds, the five support aircraft) with
// its level, its current and next statistics and its price; it upgrades the thing for money or for a rewarded
// video, and equips an aircraft. Opened by the armory cards and the hall's upgrade shortcut.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/animation/particles.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace firepost {

class IntensifyView : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "IntensifyView";

    /// One upgradable thing, set in the hall scene.
    struct IntensifyObject {
        std::string name;          // display name
        int32_t firstPrice = 0;    // price of the upgrade from level 1 to 2
        int32_t addPrice = 0;      // price increase per level
        std::string lockDesc;      // text on a locked armory card
        fp::AssetRef<fp::Sprite> spSource;      // normal picture
        fp::AssetRef<fp::Sprite> spSourceLock;  // picture of a locked card

        template <class V>
        void visitFields(V& v) {
            v("name", name);
            v("firstPrice", firstPrice);
            v("addPrice", addPrice);
            v("lockDesc", lockDesc);
            v("spSource", spSource);
            v("spSourceLock", spSourceLock);
        }
    };

    // ---- Fields, in declaration order ----
    std::vector<IntensifyObject> objs;   // the eight things, in upgrade-index order
    fp::Ref<fp::Text> TopText;           // title
    fp::Ref<fp::Image> centerImage;
    fp::Ref<fp::Text> pricePlaneText;    // price on the aircraft buy button
    fp::Ref<fp::Text> priceArmsText;     // price on the weapon buy button
    fp::Ref<fp::ParticleEffect> strenthEffect;
    IntensifyObject curInfo;             // the thing shown
    int32_t curIndex = 1;                // its upgrade index 1..8
    int32_t curMoneyNeed = 0;            // its price
    float firstNum = 0, secondNum = 0, thirdNum = 0;  // base statistics of the thing shown
    std::string thingsname;              // report name ("Weapon1" .. "Drone5")
    int32_t MaxGroupLv = 10;

    template <class V>
    void visitFields(V& v) {
        v("objs", objs);
    }

    static void describeInvokables(fp::InvokeTable<IntensifyView>& t);

    void awake() override;

    void initView(int32_t index);
    void updateViewShow();
    /// The buy buttons.
    void strenthClick();
    /// The video-upgrade buttons.
    void strenthClickRV();
    void equippedClick();
    void closeClock();
    void successUpgrade();
    /// Tip 1 upgrade done, 2 not enough money, 3 maximum reached, 4 aircraft equipped.
    void showTips(int32_t type);

    // ---- Rules, for the view and its tests ----
    /// The record of upgrade index `index`, or null outside 1..objs.size().
    const IntensifyObject* objectOf(int32_t index) const;
    /// Report name of upgrade index 1..8.
    static std::string thingsNameOf(int32_t index);
    /// Base statistics of upgrade index `index` from the balance tables; a value the index does not set is kept.
    static void baseStats(int32_t index, float& first, float& second, float& third);
    /// The statistics rows of upgrade index `index` at level `n`: current values, with the next level's in a
    /// highlighted suffix below `maxLevel`.
    static std::vector<std::string> statRows(int32_t index, float first, float second, float third, int32_t n,
                                             int32_t maxLevel);
    /// The gatling's rows at level `v` from base interval `secondNum` and damage `thirdNum`.
    static float gatlingInterval(float secondNum, int32_t v);
    static float gatlingDamage(float thirdNum, int32_t v);
    static float gatlingRate(float secondNum, float thirdNum, int32_t v);

private:
    fp::GameObject* child(int i) const;
    fp::GameObject* bar() const;
    void setStatRows(const std::vector<std::string>& rows);
};

}  // namespace firepost
