// The bonus offer before a campaign level from level 4 on: three cards, one from each of three candidate lists
// chosen by the coming level's weapon kind and by the campaign's progress. A bought bonus is written into
// GameData's in-level fields for the next battle; the hall clears them when it starts.
//
// The offer is made when the panel first becomes active (it wakes), so the panel sits inactive in the scene
// until the hall has set `GameData.nextLevelArmsType`.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "battle_ui/buff_info.h"
#include "platform/core/assets.h"
#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_text.h"

namespace firepost {

class BuffItem;
class GameData;

/// The three candidate lists of one weapon kind, one per offer slot.
struct weaponBuff {
    std::vector<buffInfo> buff_first;
    std::vector<buffInfo> buff_second;
    std::vector<buffInfo> buff_third;

    template <class V>
    void visitFields(V& v) {
        v("buff_first", buff_first);
        v("buff_second", buff_second);
        v("buff_third", buff_third);
    }
};

class BuffChooseView : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "BuffChooseView";
    using buffInfo = firepost::buffInfo;
    static constexpr int32_t kCards = 3;

    // Fields in declaration order.
    std::vector<weaponBuff> buffList;        // by weapon kind - 1, below level secondLv (scene)
    std::vector<weaponBuff> buffListSecond;  // from secondLv to below thirdLv (scene)
    std::vector<weaponBuff> buffListThird;   // from thirdLv on (scene)
    std::array<buffInfo, kCards> mBuff;      // the offered bonuses, by card
    fp::Ref<fp::GameObject> guideText;       // hint shown after a bonus is taken (scene)
    int32_t lvNeedShow = 3;                  // the offer shows only above this level
    std::vector<fp::Ref<BuffItem>> mItems;   // the three cards (scene)
    std::vector<fp::AssetRef<fp::AudioClip>> buffClips;  // clip 0: a bonus granted (scene)
    fp::Ref<fp::Text> moneyText;             // the player's money (scene)
    int32_t secondLv = 14;
    int32_t thirdLv = 29;
    std::vector<std::array<int32_t, kCards>> variationValue = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0},
                                                               {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};

    template <class V>
    void visitFields(V& v) {
        v("buffList", buffList);
        v("buffListSecond", buffListSecond);
        v("buffListThird", buffListThird);
        v("guideText", guideText);
        v("lvNeedShow", lvNeedShow);
        v("mItems", mItems);
        v("buffClips", buffClips);
        v("moneyText", moneyText);
        v("secondLv", secondLv);
        v("thirdLv", thirdLv);
    }

    static void describeInvokables(fp::InvokeTable<BuffChooseView>& t) {
        t.add<&BuffChooseView::startBattle>("startBattle");
    }

    void awake() override;
    void start() override;

    /// The panel's way on: closes the offer and starts the level through the hall.
    void startBattle();

    /// Redraws the money and all three cards.
    void refreshItemState();
    void showTextGuide();
    void playAudio(int32_t index);

    /// True when the coming level gets an offer (level above `lvNeedShow`, not a daily mission).
    bool offersAt(const GameData& gd) const;
    /// Whether the offer was made on waking.
    bool isOffering() const { return offering_; }

    /// Writes a bought bonus into GameData's in-level fields (values are set, not added). The record is copied
    /// into storage that lives as long as the game, so the next battle's HUD can show it after this scene is gone.
    static void grant(const buffInfo& buff);
    /// Clears every in-level bonus field: what the hall does when it starts.
    static void clearBonuses(GameData& gd);

private:
    const std::vector<weaponBuff>& listsFor(int32_t level) const;
    bool offering_ = false;
};

}  // namespace firepost
