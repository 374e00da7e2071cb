#include "hall/armory_tab.h"

#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_rect.h"

namespace firepost {

float ArmoryTab::listHeight(int width, int height) {
    if (width <= 0) return 0;
    return static_cast<float>(height) * 750.0f / static_cast<float>(width) - kTopBar - kBottomBar;
}

void ArmoryTab::awake() {
    fp::GameObject* list = ScrollView.get();
    auto* rect = list ? list->getComponent<fp::RectTransform>() : nullptr;
    if (!rect) return;
    const fp::Screen& screen = fp::Screen::current();
    const fp::Vec2 size = rect->sizeDelta();
    rect->setSizeDelta(fp::Vec2(size.x, listHeight(screen.width(), screen.height())));
}

void ArmoryTab::onEnable() {
    fp::GameObject* list = ScrollView.get();
    if (!list || list->transform().childCount() == 0) return;
    fp::Transform& content = *list->transform().getChild(0);
    const fp::Vec3 p = content.localPosition();
    content.setLocalPosition(fp::Vec3(p.x, 0, p.z));
}

}  // namespace firepost
