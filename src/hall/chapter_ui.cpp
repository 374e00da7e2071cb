#include "hall/chapter_ui.h"

#include "battle_ui/hud_layout.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_text.h"
#include "state/helper.h"

namespace firepost {

namespace {

void setLookText(const fp::Ref<fp::GameObject>& look, const std::string& text) {
    fp::GameObject* o = look.get();
    if (!o || o->transform().childCount() == 0) return;
    if (auto* t = o->transform().getChild(0)->gameObject().getComponent<fp::Text>()) t->setText(text);
}

using hud::show;

}  // namespace

void ChapterUI::SetChapter(std::span<const int32_t> levels, std::span<const int32_t> results, float /*times*/) {
    for (size_t i = 0; i < Levels.size() && i < levels.size() && i < results.size(); ++i) {
        LevelObject& marker = Levels[i];
        const std::string label = "LEVEL " + Helper::NumberFormat2(levels[i]);
        setLookText(marker.normal, label);
        setLookText(marker.gray, label);
        switch (results[i]) {
        case kCleared:
            show(marker.normal, false);
            show(marker.gray, false);
            setLookText(marker.gray, "CLEAR");
            break;
        case kWaiting:
            show(marker.normal, false);
            show(marker.gray, true);
            break;
        case kCurrent:
            // The current marker waits in its gray look until the entry animation ends.
            show(marker.normal, false);
            show(marker.gray, true);
            indexReal = static_cast<int32_t>(i);
            break;
        default: break;
        }
    }
}

void ChapterUI::setLevelShow() {
    if (indexReal < 0 || static_cast<size_t>(indexReal) >= Levels.size()) return;
    show(Levels[static_cast<size_t>(indexReal)].normal, true);
    show(Levels[static_cast<size_t>(indexReal)].gray, false);
}

void ChapterUI::setlvNodeShow(bool isShow) { show(lvNode, isShow); }

}  // namespace firepost
