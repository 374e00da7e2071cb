// The chapter map: the MAP tab's panel. Once per hall visit it plays the entry animation that moves the marker
// to the next level's place (the hall's other controls hidden meanwhile), titles the chapter with its city and
// fills the chapter card's level markers; at the animation's end it pays out pending money and lights up the
// current level's marker.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hall/chapter_ui.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_text.h"

namespace fp {
class Animator;
}

namespace firepost {

class MapTab : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "MapTab";

    // ---- Fields, in declaration order ----
    fp::Ref<fp::Text> ChapterText;               // chapter title
    std::vector<fp::Ref<ChapterUI>> ChapterLevels;  // the chapter cards: 0..2 designed, 4..6 loop
    bool isFirstEnter = true;                    // until the entry animation was started in this visit
    fp::Ref<fp::GameObject> BaseTabView;         // the hall's controls, hidden during the entry animation
    std::string aniname;                         // entry animation state played
    int32_t indexReal = 0;                       // chapter card in use

    template <class V>
    void visitFields(V& v) {
        v("ChapterText", ChapterText);
        v("ChapterLevels", ChapterLevels);
        v("BaseTabView", BaseTabView);
    }

    static void describeInvokables(fp::InvokeTable<MapTab>& t);

    void onEnable() override;

    void UpdateChapterText();
    void UpdateChapterLevel();
    /// End of the entry animation.
    void gotoNextLv();
    void doAniPause();
    void doAniResume();
    void hideLvNode();
    void showLvNode();
    /// Tweens the panel's x to `posx` in 0.1 s.
    void doMoveToAni(int32_t posx);

    // ---- Rules, for the map and its tests ----
    /// Chapter number (0-based) of level `L`: (L - 2) / 3 designed, (L - 14) / 5 + 4 loop.
    static int32_t chapterOf(int32_t L);
    /// Position of `L` in its chapter (-1 for level 1).
    static int32_t positionInChapter(int32_t L);
    /// The city title of level `L`'s chapter (the titles repeat after thirteen chapters).
    static const std::string& chapterTitle(int32_t L);
    /// Index into `lvAniName` of level `L`'s entry animation.
    static int32_t animationIndex(int32_t L);
    /// The chapter card index for entry animation `aniname` and level `L`; -1 when the name has no place number.
    static int32_t cardIndex(std::string_view aniname, int32_t L);
    /// The five level numbers and state codes (0 cleared, 1 current, 2 waiting) of `L`'s card.
    struct Markers {
        std::array<int32_t, 5> levels{};
        std::array<int32_t, 5> results{};
    };
    static Markers markersFor(int32_t L);

private:
    fp::Animator* mapAnimator() const;
    ChapterUI* card(int32_t index) const;
};

}  // namespace firepost
