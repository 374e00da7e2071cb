// One chapter card of the chapter map: a marker per level of the chapter, each cleared, current or waiting.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace firepost {

class ChapterUI : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "ChapterUI";

    /// One level marker: two looks, each with its text as first child.
    struct LevelObject {
        fp::Ref<fp::GameObject> normal;  // the highlighted look
        fp::Ref<fp::GameObject> gray;    // the waiting look

        template <class V>
        void visitFields(V& v) {
            v("normal", normal);
            v("gray", gray);
        }
    };

    /// Marker state codes.
    static constexpr int32_t kCleared = 0;
    static constexpr int32_t kCurrent = 1;
    static constexpr int32_t kWaiting = 2;

    // ---- Fields, in declaration order ----
    std::vector<LevelObject> Levels;   // left to right
    fp::Ref<fp::GameObject> lvNode;    // decoration the map animation can hide and show
    int32_t indexReal = 0;             // marker of the current level

    template <class V>
    void visitFields(V& v) {
        v("Levels", Levels);
        v("lvNode", lvNode);
    }

    /// Fills the markers from `levels` and `results` (as many entries as markers are used); `times` is unused.
    void SetChapter(std::span<const int32_t> levels, std::span<const int32_t> results, float times);
    void setLevelShow();
    void setlvNodeShow(bool isShow);
};

}  // namespace firepost
