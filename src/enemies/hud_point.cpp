#include "enemies/hud_point.h"

#include "battle/fire_ctr.h"
#include "battle_ui/ui_ctr.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"

namespace firepost {

fp::Vec3 hudPointOf(const fp::GameObject* anchor, const FireCtr* post) {
    return hudPointOf(anchor, post, fp::Camera::main());
}

fp::Vec3 hudPointOf(const fp::GameObject* anchor, const FireCtr* post, const fp::Camera* camera) {
    const UICtr* hud = post ? post->UI_2d.get() : nullptr;
    fp::Canvas* canvas = hud ? fp::ui_layout::rootCanvasOf(hud->gameObject()) : nullptr;
    if (!anchor || !camera || !canvas) return fp::Vec3(0, 0, 0);
    const fp::Vec3 s = camera->worldToScreenPoint(anchor->transform().position());
    const fp::Vec2 size = canvas->size();
    const fp::Screen& screen = fp::Screen::current();
    return fp::Vec3(s.x * size.x / static_cast<float>(screen.width()) - size.x / 2,
                    s.y * size.y / static_cast<float>(screen.height()) - size.y / 2, s.z);
}

}  // namespace firepost
