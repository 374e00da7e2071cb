// The tournament view of the hall, three pages: the intro with the match button, the matching page (the
// search, the five rivals' heads and the start button) and the standings (the player's row and the five
// rivals' rows with their planes, names, levels and rank badges, and the race claim button).
//
// Layout (children of the view): 0 intro (2 the match button); 1 matching page (0 search animation, 1 clock,
// 2 the five heads, each 0 picture and 1 name, 3 start button); 2 standings (0 the rows: 1 the player's, 2..6
// rival slots 0..4; 1 clock). A row: 0 plane (the player's holds the claim button as its child 0), 1 name,
// 2 level, 3 rank badge.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "hall/npc_date.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace firepost {

class TreasureBox;

class RaceView : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "RaceView";
    static constexpr int32_t kIntro = 1;
    static constexpr int32_t kStandings = 3;
    /// Hall sounds: a page button, the view closed.
    static constexpr int32_t kClipButton = 3;
    static constexpr int32_t kClipClose = 4;

    // Fields in declaration order.
    fp::Ref<fp::GameObject> view1, view2, view3;
    fp::Ref<fp::GameObject> headChooseAni, timeText, startRaceBtn, rankNode, timeClock_race;
    std::vector<fp::Ref<fp::GameObject>> headReal;
    fp::Ref<fp::GameObject> BoxNode;   // prize preview on the standings (scene)
    fp::Ref<TreasureBox> chest;        // the reward chest (scene)
    int32_t mTimeLeft = 0;             // seconds shown on the clocks
    std::array<int32_t, NpcDate::kRivalCount> a{};  // the drawn rivals

    template <class V>
    void visitFields(V& v) {
        v("BoxNode", BoxNode);
        v("chest", chest);
    }
    static void describeInvokables(fp::InvokeTable<RaceView>& t) {
        t.add<&RaceView::matchClick>("matchClick");
        t.add<&RaceView::matchComleteClick>("matchComleteClick");
        t.add<&RaceView::claimClick>("claimClick");
        t.add<&RaceView::closeClick>("closeClick");
        t.add<&RaceView::showMatchView>("showMatchView");
        t.add<&RaceView::matchComplete>("matchComplete");
        t.add<&RaceView::matchComplete2>("matchComplete2");
        t.add<&RaceView::matchComlete2>("matchComlete2");
        t.add<&RaceView::showTimeClock>("showTimeClock");
        t.add<&RaceView::showClaim>("showClaim");
    }

    void awake() override;

    /// 1 intro, 3 standings.
    void initView(int32_t state);
    void matchClick();
    void matchComleteClick();
    void claimClick();
    void closeClick();
    void showMatchView();
    void matchComplete();
    void matchComplete2();
    void matchComlete2();
    void showTimeClock();
    void showClaim();
    void initView3();

    /// The player's row and the row of rival slot `s`.
    fp::GameObject* playerRow() const;
    fp::GameObject* rivalRow(int32_t s) const;
    fp::GameObject* claimButton() const;
};

}  // namespace firepost
